#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace jf {

// Tells which files under a folder changed since the last poll, as paths relative to the folder
// with '/' separators ("Levels/4/Level.json"). A file written, renamed over, created or deleted is
// reported; a path may come more than once per poll. Never blocks.
class FileWatcher {
public:
    virtual ~FileWatcher() = default;
    virtual std::vector<std::string> poll() = 0;
    // "inotify" or "polling", for the log.
    virtual const char* kind() const = 0;
};

// Operating-system notifications (inotify) on every folder under `root`, folders created later
// included. Returns none where the platform has no notifications or they cannot be set up.
std::unique_ptr<FileWatcher> makeNotifyingWatcher(const std::filesystem::path& root);

// Compares modification times and sizes of every file under `root`, at most once per `interval`.
class PollingWatcher : public FileWatcher {
public:
    explicit PollingWatcher(std::filesystem::path root,
                            std::chrono::milliseconds interval = std::chrono::milliseconds(500));
    std::vector<std::string> poll() override;
    const char* kind() const override { return "polling"; }

private:
    struct Stamp {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::map<std::string, Stamp> scan() const;

    std::filesystem::path root_;
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point next_;
    std::map<std::string, Stamp> known_;
};

// The notifying watcher where the platform has one, else the polling one.
std::unique_ptr<FileWatcher> makeFileWatcher(const std::filesystem::path& root);

} // namespace jf
