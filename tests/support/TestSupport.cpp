/*
 * Gives tests throwaway folders, paths to the project's assets and fixtures, and whole-file reads
 * and writes. Bytes pass through unchanged because both streams are binary.
 */
#include "support/TestSupport.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace jf::test {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        // The process id keeps parallel test runs apart and the counter keeps folders within one
        // run apart. create_directory returns false for a folder that already exists, so the loop
        // then tries another name.
        path_ = base / ("jf-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                        std::to_string(rd() % 100000));
        if (std::filesystem::create_directory(path_))
            break;
    }
}

TempDir::~TempDir() {
    // The error_code overload reports filesystem errors without throwing from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path assetsDir() {
    if (const char* p = std::getenv("JF_ASSETS"))
        return p;
    return std::filesystem::path(JF_SOURCE_DIR) / "assets";
}

std::filesystem::path fixturesDir() {
    if (const char* p = std::getenv("JF_FIXTURES"))
        return p;
    return std::filesystem::path(JF_SOURCE_DIR) / "tests" / "fixtures";
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
}

} // namespace jf::test
