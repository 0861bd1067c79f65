// Preferences files from arbitrary bytes: a damaged one is moved aside and its readable entries are
// kept, never a crash. Each input is a fresh prefs.json in a temporary folder.
#include "FuzzTarget.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path dir = jf::fuzz::makeTempDir("jf-fuzz-prefs");
    Folder() { jf::Log::setEchoToStderr(false); }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    for (const auto& e : fs::directory_iterator(folder.dir))
        fs::remove_all(e.path());
    const fs::path file = folder.dir / "prefs.json";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    jf::PrefsStore store(file);
    for (const char* key : {"LevelIndex", "Volume", "Name", ""}) {
        const std::string kind = store.kindOf(key);
        store.getInt(key, 1);
        store.getFloat(key, 1.0f);
        store.getString(key, "x");
        if (!kind.empty() != store.hasKey(key))
            std::abort();
    }
    return 0;
}
