// Preferences files from arbitrary bytes: a damaged one is moved aside and its readable entries are
// kept, never a crash. Each input is a fresh prefs.json in a temporary folder. What a store reads is
// what the next store reads from the same file (the readable entries are written back), and a text
// the store accepts reads back the same.
#include "FuzzTarget.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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

void check(bool ok) {
    if (!ok)
        std::abort();
}

bool sameValue(const jf::PrefsStore& a, const jf::PrefsStore& b, const std::string& key) {
    const std::string kind = a.kindOf(key);
    if (kind != b.kindOf(key))
        return false;
    if (kind == "int")
        return a.getInt(key) == b.getInt(key);
    if (kind == "float")
        return a.getFloat(key) == b.getFloat(key);
    return a.getString(key) == b.getString(key);
}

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
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> keys{"LevelIndex", "Volume", "Name", ""};
    if (auto j = nlohmann::json::parse(text, nullptr, false); j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it)
            keys.push_back(it.key());

    jf::PrefsStore store(file);
    const jf::PrefsStore again(file);
    for (const std::string& key : keys) {
        check(store.kindOf(key).empty() != store.hasKey(key));
        check(sameValue(store, again, key));
    }
    if (store.setString(keys.back(), text))
        check(jf::PrefsStore(file).getString(keys.back()) == text);
    return 0;
}
