#include "platform/prefs/Prefs.h"

#include "platform/core/Log.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace jf {

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

void PrefsStore::load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec))
        return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        auto j = nlohmann::json::parse(ss.str());
        if (!j.is_object())
            throw std::runtime_error("not a JSON object");
        std::map<std::string, Value> loaded;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const auto& v = *it;
            if (!v.is_object() || !v.contains("type") || !v.contains("value"))
                throw std::runtime_error("entry '" + it.key() + "' is not {\"type\", \"value\"}");
            std::string type = v["type"].get<std::string>();
            if (type == "int")
                loaded[it.key()] = v["value"].get<int>();
            else if (type == "float")
                loaded[it.key()] = v["value"].get<float>();
            else if (type == "string")
                loaded[it.key()] = v["value"].get<std::string>();
            else
                throw std::runtime_error("entry '" + it.key() + "' has unknown type '" + type + "'");
        }
        values_ = std::move(loaded);
    } catch (const std::exception& e) {
        auto stamp =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        std::filesystem::path aside = file_;
        aside += ".damaged-" + std::to_string(stamp);
        std::filesystem::rename(file_, aside, ec);
        Log::error("Preferences file " + file_.string() + " is damaged (" + e.what() + "); moved it to " +
                   aside.string() + " and starting from defaults");
        values_.clear();
    }
}

int PrefsStore::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<int>(it->second))
        return fallback;
    return std::get<int>(it->second);
}

float PrefsStore::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<float>(it->second))
        return fallback;
    return std::get<float>(it->second);
}

std::string PrefsStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second))
        return fallback;
    return std::get<std::string>(it->second);
}

std::string PrefsStore::kindOf(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return {};
    switch (it->second.index()) {
    case 0:
        return "int";
    case 1:
        return "float";
    default:
        return "string";
    }
}

void PrefsStore::setInt(const std::string& key, int value) {
    values_[key] = value;
    save();
}

void PrefsStore::setFloat(const std::string& key, float value) {
    values_[key] = value;
    save();
}

void PrefsStore::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    save();
}

void PrefsStore::deleteKey(const std::string& key) {
    values_.erase(key);
    save();
}

void PrefsStore::deleteAll() {
    values_.clear();
    save();
}

bool PrefsStore::save() {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_) {
        if (std::holds_alternative<int>(v))
            j[k] = {{"type", "int"}, {"value", std::get<int>(v)}};
        else if (std::holds_alternative<float>(v))
            j[k] = {{"type", "float"}, {"value", std::get<float>(v)}};
        else
            j[k] = {{"type", "string"}, {"value", std::get<std::string>(v)}};
    }
    std::string text = j.dump(2) + "\n";
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    std::filesystem::path tmp = file_;
    tmp += ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        Log::error("Cannot write preferences to " + tmp.string());
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok)
        std::filesystem::rename(tmp, file_, ec);
    if (!ok || ec) {
        Log::error("Cannot write preferences to " + file_.string());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

PlayerPrefs::PlayerPrefs(Engine& engine) : store_(engine.config().dataDir / "prefs.json") {}

PrefsStore& PlayerPrefs::store() {
    return Engine::current().service<PlayerPrefs>().store_;
}

} // namespace jf
