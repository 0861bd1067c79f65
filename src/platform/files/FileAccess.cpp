/*
 * Reads a whole file into a string in binary mode and reports a failed open, a folder or an
 * oversized file as a FileError carrying a kind, the path and a reason. The size limit is tested
 * against the size SDL reports before reading, and again against the bytes that actually arrive.
 */
#include "platform/files/FileAccess.h"

#include <SDL.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

namespace jf {

FileError::FileError(Kind kind, std::string path, const std::string& why)
    : std::runtime_error(path + ": " + why), kind_(kind), path_(std::move(path)), why_(why) {}

namespace {

struct RwClose {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

} // namespace

std::string readFile(const std::string& path, std::size_t maxBytes) {
    std::error_code ec;
    // SDL opens a folder on some systems and then fails on the first read with no useful message.
    if (std::filesystem::is_directory(path, ec))
        throw FileError(FileError::Kind::Unreadable, path, "is a folder, not a file");
    std::unique_ptr<SDL_RWops, RwClose> rw(SDL_RWFromFile(path.c_str(), "rb"));
    // The file system is asked only after the open has failed, so a path that SDL can open but
    // std::filesystem cannot see, such as an APK asset, still reads.
    if (!rw) {
        if (!std::filesystem::exists(path, ec))
            throw FileError(FileError::Kind::Missing, path, "no such file");
        throw FileError(FileError::Kind::Unreadable, path,
                        std::string("cannot open the file (") + SDL_GetError() + ")");
    }
    const Sint64 size = SDL_RWsize(rw.get());
    // SDL gives a negative size when it is unknown; cast to size_t that would look huge, so the
    // sign is tested first.
    if (size >= 0 && static_cast<std::size_t>(size) > maxBytes)
        throw FileError(FileError::Kind::TooBig, path,
                        "the file is larger than " + std::to_string(maxBytes) + " bytes");
    std::string bytes;
    if (size > 0)
        bytes.reserve(static_cast<std::size_t>(size));
    char chunk[64 * 1024];
    for (;;) {
        const size_t got = SDL_RWread(rw.get(), chunk, 1, sizeof chunk);
        if (got == 0)
            break;
        if (bytes.size() + got > maxBytes)
            throw FileError(FileError::Kind::TooBig, path,
                            "the file is larger than " + std::to_string(maxBytes) + " bytes");
        bytes.append(chunk, got);
    }
    return bytes;
}

} // namespace jf
