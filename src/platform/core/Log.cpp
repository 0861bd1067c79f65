/*
 * Sends each line to standard error and to the registered sinks under one process-wide mutex. The
 * level helpers feed write, which calls the sinks on the writing thread. A capture registers
 * itself as a sink on construction, gathers lines under a mutex of its own, and unregisters on
 * destruction.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace jf {
namespace {

struct LogState {
    std::mutex mutex;
    bool echo = true;
    int nextId = 1;
    std::map<int, Log::Sink> sinks;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "I ";
    case LogLevel::Warning:
        return "W ";
    case LogLevel::Error:
        return "E ";
    }
    return "";
}

} // namespace

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Log::warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    // The copy supplies the terminating zero that %s needs, which a string_view need not have.
    std::string line(text);
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        std::fprintf(stderr, "%s%s\n", prefix(level), line.c_str());
    }
    // Sinks run in id order with the log's mutex held. That mutex is not recursive, so a sink must
    // not write to the log or add or remove sinks.
    for (auto& [id, sink] : s.sinks)
        sink(level, line);
}

void Log::setEchoToStderr(bool echo) {
    std::lock_guard lock(state().mutex);
    state().echo = echo;
}

int Log::addSink(Sink sink) {
    std::lock_guard lock(state().mutex);
    int id = state().nextId++;
    state().sinks.emplace(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    std::lock_guard lock(state().mutex);
    state().sinks.erase(id);
}

LogCapture::LogCapture() {
    // The lambda keeps `this`, so the capture must stay at one address until removal. The log's
    // mutex is taken before mutex_ here; code holding mutex_ must not call Log, or two threads
    // could deadlock.
    sinkId_ = Log::addSink([this](LogLevel level, const std::string& text) {
        std::lock_guard lock(mutex_);
        lines_.push_back({level, text});
    });
}

LogCapture::~LogCapture() {
    // Removal waits for the log's mutex, so no write can still be inside the lambda when the
    // members go.
    Log::removeSink(sinkId_);
}

std::vector<LogLine> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::texts(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_)
        if (l.level == level)
            out.push_back(l.text);
    return out;
}

bool LogCapture::contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(text) != std::string::npos; });
}

int LogCapture::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

int LogCapture::errorCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [](const LogLine& l) { return l.level == LogLevel::Error; }));
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace jf
