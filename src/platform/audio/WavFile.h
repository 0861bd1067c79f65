#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace jf {

// Writes mono 16-bit PCM as a RIFF WAVE file; false (with `error` set) when it cannot be written.
bool writeWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, int sampleRate,
              std::string& error);

} // namespace jf
