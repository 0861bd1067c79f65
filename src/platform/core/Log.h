#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace jf {

enum class LogLevel { Info, Warning, Error };

// Thread-safe log. Each line goes to standard error after a short level prefix ("I ", "W ", "E "),
// with the game's own text as it stands. Tests capture lines with LogCapture.
class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    // Standard error output can be silenced (tests keep it on; benchmarks turn it off).
    static void setEchoToStderr(bool echo);

    using Sink = std::function<void(LogLevel, const std::string&)>;
    static int addSink(Sink sink);
    static void removeSink(int id);
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Collects every line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    std::vector<std::string> texts(LogLevel level) const;
    bool contains(std::string_view text) const;
    // Number of lines whose text equals `text` exactly.
    int count(std::string_view text) const;
    int errorCount() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    int sinkId_ = -1;
};

} // namespace jf
