#pragma once

#include <filesystem>
#include <string>

namespace jf::test {

// A fresh, empty folder under the system temp dir, removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The project's assets/ and tests/fixtures/ folders (set by CTest, with source-tree fallbacks).
std::filesystem::path assetsDir();
std::filesystem::path fixturesDir();

std::string readFile(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& text);

} // namespace jf::test
