#include "platform/services/EventLog.h"

#include "platform/core/Log.h"
#include "platform/services/ServiceSettings.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jf {
namespace {

// Appends `line` to `path` so that the file stays one JSON object a line: a last line torn by an
// earlier crash or full disk is ended first, and a write that fails part way is cut back off.
// Returns an empty text, or why the line is not in the file.
std::string appendLine(const std::filesystem::path& path, const std::string& line) {
    int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return std::strerror(errno);
    std::string text;
    struct stat st {};
    off_t before = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        before = st.st_size;
        char last = '\n';
        if (before > 0 && ::pread(fd, &last, 1, before - 1) == 1 && last != '\n')
            text = "\n";
    }
    text += line;
    text += '\n';
    std::string failure;
    for (size_t done = 0; done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failure = n < 0 ? std::strerror(errno) : "nothing was written";
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (!failure.empty() && before >= 0 && ::ftruncate(fd, before) != 0)
        failure += "; a part of the line stays in the file";
    if (::close(fd) != 0 && failure.empty())
        failure = std::strerror(errno);
    return failure;
}

} // namespace

EventLog::EventLog(Engine& engine) : engine_(engine) {}

std::filesystem::path EventLog::file() const {
    return engine_.config().dataDir / engine_.service<ServiceSettings>().eventFileName;
}

void EventLog::record(const std::string& service, const std::string& event, nlohmann::json fields) {
    if (!fields.is_object())
        fields = nlohmann::json::object();
    ServiceEvent e{engine_.time().time, service, event, std::move(fields)};

    nlohmann::json line = {{"time", e.time}, {"service", e.service}, {"event", e.event}, {"fields", e.fields}};
    // Names and fields may come from content; a text that is not UTF-8 is written with U+FFFD.
    const auto replace = nlohmann::json::error_handler_t::replace;
    const std::string failure = appendLine(file(), line.dump(-1, ' ', false, replace));
    if (failure.empty()) {
        writeFailureReported_ = false;
    } else if (!writeFailureReported_) {
        writeFailureReported_ = true;
        Log::error("Cannot write service events to " + file().string() + " (" + failure +
                   "); they are only logged until a write succeeds");
    }
    Log::info(e.service + " " + e.event + " " + e.fields.dump(-1, ' ', false, replace));
    events_.push_back(std::move(e));
}

std::vector<ServiceEvent> EventLog::find(const std::string& service, const std::string& event) const {
    std::vector<ServiceEvent> out;
    for (const ServiceEvent& e : events_)
        if (e.service == service && e.event == event)
            out.push_back(e);
    return out;
}

} // namespace jf
