#pragma once

#include <stdexcept>
#include <string>

namespace jf {

// Bad content: names the file and the JSON path of the offending value ("Levels/4/Level.json:
// /children/2/components/0/size: ...").
class ContentError : public std::runtime_error {
public:
    ContentError(std::string file, std::string jsonPath, const std::string& message)
        : std::runtime_error(file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + message),
          file_(std::move(file)), jsonPath_(std::move(jsonPath)), message_(message) {}
    const std::string& file() const { return file_; }
    const std::string& jsonPath() const { return jsonPath_; }
    // What is wrong, without the file and path.
    const std::string& message() const { return message_; }

private:
    std::string file_;
    std::string jsonPath_;
    std::string message_;
};

} // namespace jf
