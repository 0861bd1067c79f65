/*
 * Reports changed files under a folder in one of two ways: by draining inotify events on Linux, or
 * by comparing one scan of times and sizes with the previous one. makeFileWatcher tries inotify
 * first and takes the polling watcher when that cannot be set up. Both kinds do their work inside
 * poll(), without a thread, so changes gather until the owner calls it.
 */
#include "platform/content/FileWatcher.h"

#include "platform/core/Log.h"

#if defined(__linux__)
#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace jf {

namespace {

// Works on the path text alone, so it also names files that are already deleted.
std::string relativeName(const std::filesystem::path& root, const std::filesystem::path& file) {
    return file.lexically_relative(root).generic_string();
}

#if defined(__linux__)

class InotifyWatcher : public FileWatcher {
public:
    InotifyWatcher(std::filesystem::path root, int fd) : root_(std::move(root)), fd_(fd) {}
    // Closing the descriptor drops all its watches. Copying is ruled out because two owners would
    // close the same descriptor.
    ~InotifyWatcher() override { close(fd_); }
    InotifyWatcher(const InotifyWatcher&) = delete;
    InotifyWatcher& operator=(const InotifyWatcher&) = delete;

    // inotify does not watch subfolders by itself, so each folder found gets its own watch. The
    // start folder is added separately because the iterator does not yield it.
    bool watchTree(const std::filesystem::path& dir) {
        if (!watchFolder(dir))
            return false;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec) && !watchFolder(it->path()))
                return false;
        return true;
    }

    std::vector<std::string> poll() override {
        std::vector<std::string> out;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            // The descriptor is non-blocking, so an empty queue gives -1 and ends the loop instead
            // of waiting.
            ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buffer + at);
                // Names have variable length, so the step is header plus ev->len. It is taken
                // before the checks so that a skipped event still moves on.
                at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
                auto dir = folders_.find(ev->wd);
                if (dir == folders_.end() || ev->len == 0)
                    continue;
                const std::filesystem::path file = dir->second / ev->name;
                if (ev->mask & IN_ISDIR) {
                    // A folder moved in may already hold subfolders, hence the whole tree.
                    if (ev->mask & (IN_CREATE | IN_MOVED_TO))
                        watchTree(file);
                    continue;
                }
                out.push_back(relativeName(root_, file));
            }
        }
        return out;
    }
    const char* kind() const override { return "inotify"; }

private:
    bool watchFolder(const std::filesystem::path& dir) {
        constexpr uint32_t EVENTS = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;
        int wd = inotify_add_watch(fd_, dir.c_str(), EVENTS);
        if (wd < 0)
            return false;
        // Adding a folder that is already watched returns the same descriptor, so after a rename
        // inside the tree this entry takes the new path.
        folders_[wd] = dir;
        return true;
    }

    std::filesystem::path root_;
    int fd_;
    std::map<int, std::filesystem::path> folders_;
};

#endif

} // namespace

std::unique_ptr<FileWatcher> makeNotifyingWatcher(const std::filesystem::path& root) {
#if defined(__linux__)
    int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto watcher = std::make_unique<InotifyWatcher>(root, fd);
    if (!watcher->watchTree(root))
        return nullptr;
    return watcher;
#else
    (void)root;
    return nullptr;
#endif
}

// The first scan is the baseline: files already there are not reported. scan() needs root_, which
// is declared, and so initialized, before known_.
PollingWatcher::PollingWatcher(std::filesystem::path root, std::chrono::milliseconds interval)
    : root_(std::move(root)), interval_(interval), next_(std::chrono::steady_clock::now() + interval), known_(scan()) {}

std::map<std::string, PollingWatcher::Stamp> PollingWatcher::scan() const {
    std::map<std::string, Stamp> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Kept apart from ec, which the loop condition tests, so trouble with one file skips that
        // file and does not end the scan.
        std::error_code fileError;
        if (!it->is_regular_file(fileError))
            continue;
        Stamp s{it->last_write_time(fileError), it->file_size(fileError)};
        if (!fileError)
            files[relativeName(root_, it->path())] = s;
    }
    return files;
}

std::vector<std::string> PollingWatcher::poll() {
    const auto now = std::chrono::steady_clock::now();
    // With an interval of 500 ms and a poll every 16 ms, about one call in 32 reads the disk.
    if (now < next_)
        return {};
    next_ = now + interval_;
    std::map<std::string, Stamp> files = scan();
    std::vector<std::string> out;
    for (const auto& [name, stamp] : files) {
        auto old = known_.find(name);
        if (old == known_.end() || !(old->second == stamp))
            out.push_back(name);
    }
    // Names known before but absent from the new scan were deleted or renamed away.
    for (const auto& [name, stamp] : known_)
        if (!files.count(name))
            out.push_back(name);
    known_ = std::move(files);
    return out;
}

std::unique_ptr<FileWatcher> makeFileWatcher(const std::filesystem::path& root) {
    if (auto notifying = makeNotifyingWatcher(root))
        return notifying;
    Log::warning("No file notifications for " + root.string() + "; checking the files twice a second instead");
    return std::make_unique<PollingWatcher>(root);
}

} // namespace jf
