/*
 * Keeps typed preferences in a map and mirrors the whole map to a JSON file. The constructor loads
 * the file, checking each entry by itself and moving a damaged file aside; from then on reads come
 * from memory alone. Each accepted change updates the map first and then rewrites the file through
 * save(), so after a failed write the map is ahead of the disk until a later save succeeds.
 * PlayerPrefs places one such store in the engine's data folder.
 */
#include "platform/prefs/Prefs.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unistd.h>

namespace jf {
namespace {

// Doubles below this magnitude round to a finite float; at it or above they round to infinity.
constexpr double FLOAT_ROUNDING_LIMIT = 0x1.ffffffp127;

// The entry's value, or a reason why it cannot be read back as the kind it claims.
std::variant<PrefsStore::Value, std::string> readEntry(const nlohmann::json& v) {
    // Both keys must be known to exist before the lookups below, because operator[] on a const
    // JSON object has undefined behaviour for a missing key.
    if (!v.is_object() || !v.contains("type") || !v.contains("value"))
        return std::string("not {\"type\", \"value\"}");
    const nlohmann::json& type = v["type"];
    const nlohmann::json& value = v["value"];
    if (!type.is_string())
        return std::string("its type is not a text");
    const std::string& kind = type.get_ref<const std::string&>();
    // The parser stores non-negative whole numbers as unsigned and negative ones as signed, hence
    // two range checks. Keeping them apart matters for huge values: 18446744073709551615 read as
    // signed 64-bit would turn into -1 and pass. A value such as 5.0 is a floating-point number to
    // the parser and is refused.
    if (kind == "int") {
        if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::numeric_limits<int>::max())
            return PrefsStore::Value(static_cast<int>(value.get<std::uint64_t>()));
        if (value.is_number_integer() && !value.is_number_unsigned()) {
            const std::int64_t i = value.get<std::int64_t>();
            if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
                return PrefsStore::Value(static_cast<int>(i));
        }
        return "int value " + value.dump() + " is not a whole number from " +
               std::to_string(std::numeric_limits<int>::min()) + " to " +
               std::to_string(std::numeric_limits<int>::max());
    }
    if (kind == "float") {
        // Whole numbers are accepted too, so a hand-written 3 loads as 3.0f. A value such as 1e39
        // is refused instead of becoming infinity.
        if (value.is_number()) {
            const double d = value.get<double>();
            if (std::isfinite(d) && std::fabs(d) < FLOAT_ROUNDING_LIMIT)
                return PrefsStore::Value(static_cast<float>(d));
        }
        return "float value " + value.dump() + " is not a finite 32-bit number";
    }
    if (kind == "string") {
        if (value.is_string())
            return PrefsStore::Value(value.get<std::string>());
        return "string value " + value.dump() + " is not a text";
    }
    return "unknown type '" + kind + "'";
}

std::string errnoText(int err) {
    return std::strerror(err);
}

// A name beside `file` that no file holds yet: <file>.damaged-<unix seconds>[-n].
std::filesystem::path asideName(const std::filesystem::path& file) {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::filesystem::path base = file;
    base += ".damaged-" + std::to_string(stamp);
    std::filesystem::path aside = base;
    std::error_code ec;
    // Looks at the link itself, so a dangling symbolic link also counts as taken. A path whose
    // status cannot be read counts as free, which keeps the loop from running forever.
    auto taken = [&ec](const std::filesystem::path& p) {
        return std::filesystem::symlink_status(p, ec).type() != std::filesystem::file_type::not_found && !ec;
    };
    // Each candidate is rebuilt from the base name: with ".damaged-100" and ".damaged-100-1"
    // present, the result ends in ".damaged-100-2". A free name matters because a rename would
    // silently replace an existing file.
    for (int n = 1; taken(aside); ++n) {
        aside = base;
        aside += "-" + std::to_string(n);
    }
    return aside;
}

// Makes a rename inside `folder` survive a power cut.
bool syncFolder(const std::filesystem::path& folder, std::string& why) {
    // A bare file name has an empty parent path, which stands for the working folder but cannot be
    // opened as such.
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : folder;
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = errnoText(errno);
        return false;
    }
    // Some file systems cannot sync a folder at all (EINVAL); there is nothing more to do there.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    // errno is turned into text before close(), which may overwrite it.
    if (!ok)
        why = errnoText(errno);
    ::close(fd);
    return ok;
}

} // namespace

PrefsStore::PrefsStore(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

// A missing file is the normal first start and leaves the map empty without a log line. Anything
// else that cannot be used ends up in `problem` (the whole file) or `badEntries` (single entries),
// and both lead to the same move aside and a single log message.
void PrefsStore::load() {
    std::error_code ec;
    if (std::filesystem::symlink_status(file_, ec).type() == std::filesystem::file_type::not_found)
        return;

    std::string problem;
    std::vector<std::string> badEntries;
    std::map<std::string, Value> loaded;
    // Checked first because opening a folder as a stream can succeed and fail only when it is
    // read, which would give a less helpful message.
    if (std::filesystem::is_directory(file_, ec)) {
        problem = "it is a folder";
    } else {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream ss;
        errno = 0;
        if (!in || !(ss << in.rdbuf()) || in.bad()) {
            // An empty file also fails `ss << rdbuf`; it is simply not JSON.
            problem = in && !in.bad() ? "it is empty" : "it cannot be read: " + errnoText(errno);
        } else {
            // With exceptions turned off, a syntax error gives a discarded value instead of a
            // throw.
            auto j = nlohmann::json::parse(ss.str(), nullptr, false);
            if (j.is_discarded())
                problem = "it is not JSON";
            else if (!j.is_object())
                problem = "it is not a JSON object";
            else
                for (auto it = j.begin(); it != j.end(); ++it) {
                    // One bad entry does not cost the others: if "a" holds the int 3 and "b"
                    // claims int but holds 2.5, "a" is kept and "b" is listed with its reason.
                    auto entry = readEntry(*it);
                    if (auto* v = std::get_if<Value>(&entry))
                        loaded[it.key()] = std::move(*v);
                    else
                        badEntries.push_back("'" + it.key() + "': " + std::get<std::string>(entry));
                }
        }
    }
    values_ = std::move(loaded);
    if (problem.empty() && badEntries.empty())
        return;

    std::string what = "Preferences file " + file_.string();
    if (!problem.empty()) {
        what += " is damaged (" + problem + ")";
    } else {
        what += " has entries that cannot be read (";
        for (size_t i = 0; i < badEntries.size(); ++i)
            what += (i ? "; " : "") + badEntries[i];
        what += ")";
    }
    const std::filesystem::path aside = asideName(file_);
    // This has to come before the save at the end, whose own rename would otherwise replace the
    // damaged file and lose the unreadable entries. `ec` keeps the outcome until then: if the move
    // fails, loading writes nothing. A failed folder sync is only reported and does not stop that
    // save.
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        what += "; could not move it aside (" + ec.message() +
                "): it stays in place and the next save that succeeds replaces it";
    } else {
        what += "; moved it to " + aside.string();
        std::string why;
        if (!syncFolder(file_.parent_path(), why))
            what += " (the move may not survive a power cut: " + why + ")";
    }
    if (values_.empty())
        what += "; starting from defaults";
    else if (values_.size() == 1)
        what += "; kept the 1 entry that could be read";
    else
        what += "; kept the " + std::to_string(values_.size()) + " entries that could be read";
    Log::error(what);
    // The readable entries are written back at once so that they survive the next start.
    if (!ec && !values_.empty())
        save();
}

int PrefsStore::getInt(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<int>(it->second))
        return fallback;
    return std::get<int>(it->second);
}

float PrefsStore::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    // Kinds are not converted: after setInt("x", 3), getFloat("x", 1.5f) gives 1.5.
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
    // The cases follow the order of the alternatives in PrefsStore::Value, so reordering or
    // extending that variant means changing this switch as well.
    switch (it->second.index()) {
    case 0:
        return "int";
    case 1:
        return "float";
    default:
        return "string";
    }
}

bool PrefsStore::setInt(const std::string& key, int value) {
    values_[key] = value;
    return save();
}

bool PrefsStore::setFloat(const std::string& key, float value) {
    // JSON has no notation for NaN or infinity; the library would write null, which readEntry
    // refuses on the next load. The check comes before the assignment so that the old value
    // survives.
    if (!std::isfinite(value)) {
        std::ostringstream text;
        text << value;
        Log::error("Preference '" + key + "' cannot hold " + text.str() + " (only finite numbers can be stored); " +
                   (hasKey(key) ? "kept its previous value" : "left it unset"));
        return false;
    }
    values_[key] = value;
    return save();
}

bool PrefsStore::setString(const std::string& key, const std::string& value) {
    // A trial run: dump() throws on invalid UTF-8 by default, whereas save() replaces the bad
    // bytes and would store a different text without notice.
    try {
        (void)nlohmann::json(value).dump();
    } catch (const nlohmann::json::exception&) {
        Log::error("Preference '" + key + "' cannot hold a text that is not valid UTF-8; " +
                   (hasKey(key) ? "kept its previous value" : "left it unset"));
        return false;
    }
    values_[key] = value;
    return save();
}

// The file is rewritten even when the key was not there. A failed write shows up only in the log,
// since the result is not passed on.
void PrefsStore::deleteKey(const std::string& key) {
    values_.erase(key);
    save();
}

void PrefsStore::deleteAll() {
    values_.clear();
    save();
}

bool PrefsStore::save() {
    // Created as an object explicitly, because a default JSON value is null and an empty store
    // would then be written as something load() rejects.
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_) {
        if (std::holds_alternative<int>(v))
            j[k] = {{"type", "int"}, {"value", std::get<int>(v)}};
        else if (std::holds_alternative<float>(v))
            j[k] = {{"type", "float"}, {"value", std::get<float>(v)}};
        else
            j[k] = {{"type", "string"}, {"value", std::get<std::string>(v)}};
    }
    // Keys come from game code and may not be valid UTF-8; such a key is written with U+FFFD.
    std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::error_code ec;
    // The error is not looked at here: if the folder is still missing, the fopen below fails and
    // reports it. The later rename overwrites `ec`.
    std::filesystem::create_directories(file_.parent_path(), ec);
    // The temporary file sits beside the target, so both are on the same file system and the
    // rename can replace the target in one step.
    std::filesystem::path tmp = file_;
    tmp += ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        Log::error("Cannot write preferences to " + tmp.string() + ": " + errnoText(errno));
        return false;
    }
    errno = 0;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fflush hands the buffered bytes to the system and fsync then forces them to disk, so the
    // order matters. With `ok` on the right of each &&, every step runs even after a failure and
    // the file is always closed.
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    // Saved before fclose, which may change errno; the value after it is used only when no earlier
    // error was recorded.
    int err = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok && err == 0)
        err = errno;
    // The target is replaced only once the new contents are on disk; otherwise a power cut could
    // leave the final name pointing to an incomplete file.
    if (ok) {
        std::filesystem::rename(tmp, file_, ec);
        if (ec)
            err = ec.value();
    }
    if (!ok || ec) {
        Log::error("Cannot write preferences to " + file_.string() + ": " + errnoText(err));
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::string why;
    if (!syncFolder(file_.parent_path(), why)) {
        Log::error("Preferences written to " + file_.string() +
                   " may not survive a power cut: cannot sync its folder (" + why + ")");
        // False here does not mean the old file is still in place: the rename has already
        // happened, and only its durability is in doubt.
        return false;
    }
    return true;
}

PlayerPrefs::PlayerPrefs(Engine& engine) : store_(engine.config().dataDir / "prefs.json") {}

// Looks the service up on each call instead of caching it, so the static helpers follow whichever
// engine is current.
PrefsStore& PlayerPrefs::store() {
    return Engine::current().service<PlayerPrefs>().store_;
}

} // namespace jf
