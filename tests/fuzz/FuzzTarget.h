#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

// One fuzz target per program: libFuzzer calls it with each input, and the replay program of the
// normal test suite calls it with each file of the seed and regression folders.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace jf::fuzz {

// A new empty folder under $TMPDIR (or /tmp): targets never write into the repository.
inline std::filesystem::path makeTempDir(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder from " + pattern);
    return pattern;
}

} // namespace jf::fuzz
