#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace jf {

// A file that could not be read: the message names the path and why (missing, a folder, no permission, too big).
class FileError : public std::runtime_error {
public:
    enum class Kind { Missing, Unreadable, TooBig };
    FileError(Kind kind, std::string path, const std::string& why);
    Kind kind() const { return kind_; }
    const std::string& path() const { return path_; }
    const std::string& why() const { return why_; }

private:
    Kind kind_;
    std::string path_;
    std::string why_;
};

// Content files are at most this many bytes; fonts pass their own, larger limit.
inline constexpr std::size_t DEFAULT_MAX_FILE_BYTES = 16u << 20;

// Reads a whole file through SDL_RWops (which also reads an Android APK's assets). Throws FileError.
std::string readFile(const std::string& path, std::size_t maxBytes = DEFAULT_MAX_FILE_BYTES);

} // namespace jf
