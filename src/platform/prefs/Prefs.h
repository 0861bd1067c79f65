#pragma once

#include "platform/core/Engine.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace jf {

// Integer, float and text values by key, kept in <data dir>/prefs.json. Every change is written at
// once and atomically (temporary file, flush, rename, folder sync), so a crash mid-write keeps the
// previous file. A damaged file is moved aside with one log line; the store keeps every entry of
// it that can still be read (and writes those back), and uses defaults for the rest.
class PrefsStore {
public:
    using Value = std::variant<int, float, std::string>;

    explicit PrefsStore(std::filesystem::path file);

    bool hasKey(const std::string& key) const { return values_.count(key) > 0; }
    // The stored value, or `fallback` when the key is missing or holds another kind of value.
    int getInt(const std::string& key, int fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.0f) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    // "int", "float", "string", or empty when missing.
    std::string kindOf(const std::string& key) const;

    // True when the value is stored and written. A value that could not be read back (a float
    // that is not finite, a text that is not UTF-8) is refused with a log line.
    bool setInt(const std::string& key, int value);
    bool setFloat(const std::string& key, float value);
    bool setString(const std::string& key, const std::string& value);
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes now; returns false (and logs) when the file cannot be written.
    bool save();
    const std::filesystem::path& file() const { return file_; }

private:
    void load();
    std::filesystem::path file_;
    std::map<std::string, Value> values_;
};

// The engine's preferences, in its data folder: PlayerPrefs::getInt("LevelIndex", 1).
class PlayerPrefs : public EngineService {
public:
    explicit PlayerPrefs(Engine& engine);
    static PrefsStore& store();

    static bool hasKey(const std::string& key) { return store().hasKey(key); }
    static int getInt(const std::string& key, int fallback = 0) { return store().getInt(key, fallback); }
    static float getFloat(const std::string& key, float fallback = 0.0f) { return store().getFloat(key, fallback); }
    static std::string getString(const std::string& key, const std::string& fallback = "") {
        return store().getString(key, fallback);
    }
    static bool setInt(const std::string& key, int value) { return store().setInt(key, value); }
    static bool setFloat(const std::string& key, float value) { return store().setFloat(key, value); }
    static bool setString(const std::string& key, const std::string& value) { return store().setString(key, value); }
    static void deleteKey(const std::string& key) { store().deleteKey(key); }
    static void deleteAll() { store().deleteAll(); }
    static void save() { store().save(); }

private:
    PrefsStore store_;
};

} // namespace jf
