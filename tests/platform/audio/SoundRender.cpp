// Renders the game's sounds to WAV files to listen to, with their length and levels:
//   sound_render Sounds/Squish squish.wav [PITCH]
//   sound_render --all OUT_DIR
// Assets come from JF_ASSETS, else from the source tree.
#include "platform/audio/SoundBank.h"
#include "platform/audio/WavFile.h"
#include "platform/content/ContentError.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace jf;

namespace {

// Takes an amplitude, not a power, hence the factor 20: 0.5 gives about -6 dB. Silence gets a
// floor of -120, as the logarithm of 0 would be minus infinity.
double decibels(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -120.0;
}

// Length, loudest sample, and loudness as the loudest 100 ms stretch (RMS; a shorter sound counts as followed by
// silence), all in dB of full scale.
void printStats(const AudioClip& clip, const std::string& file) {
    const auto& s = clip.samples;
    const size_t window = SAMPLE_RATE / 10;
    double peak = 0.0, sum = 0.0, windowSum = 0.0, loudest = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        // Dividing by 32768 maps the lowest 16-bit value to exactly -1.
        double v = s[i] / 32768.0;
        peak = std::max(peak, std::abs(v));
        sum += v * v;
        windowSum += v * v;
        // From here on the sample leaving the window is taken out, so windowSum covers just the
        // last 100 ms without being added up anew at each step.
        if (i >= window)
            windowSum -= (s[i - window] / 32768.0) * (s[i - window] / 32768.0);
        loudest = std::max(loudest, windowSum / double(window));
    }
    // An empty clip would otherwise divide 0 by 0.
    double rms = s.empty() ? 0.0 : std::sqrt(sum / double(s.size()));
    std::printf("%-24s %7.3f s  peak %6.1f dBFS  rms %6.1f dBFS  loudest 100 ms %6.1f dBFS  %s\n", clip.name.c_str(),
                clip.seconds(), decibels(peak), decibels(rms), decibels(std::sqrt(loudest)), file.c_str());
}

// Prints the reason and returns false when the sound can't be loaded or the file can't be written,
// so that --all can go on with the next one. Only a ContentError is caught; other exceptions end
// the program.
bool render(SoundBank& bank, const std::string& name, const std::filesystem::path& out, float pitch) {
    try {
        auto clip = bank.clip(name, pitch);
        std::string error;
        if (!writeWav(out, clip->samples, SAMPLE_RATE, error)) {
            std::fprintf(stderr, "sound_render: %s\n", error.c_str());
            return false;
        }
        printStats(*clip, out.string());
        return true;
    } catch (const ContentError& e) {
        std::fprintf(stderr, "sound_render: %s\n", e.what());
        return false;
    }
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 stands for wrong usage, 1 for a sound that failed and 0 for success.
    if (argc < 3) {
        std::fprintf(stderr, "usage: sound_render NAME OUT.wav [PITCH]\n       sound_render --all OUT_DIR\n");
        return 2;
    }
    const char* assets = std::getenv("JF_ASSETS");
    Engine engine(EngineConfig{assets ? assets : JF_SOURCE_ASSETS, "."});
    SoundBank bank(engine.service<Resources>());
    if (std::string(argv[1]) != "--all")
        return render(bank, argv[1], argv[2], argc > 3 ? std::strtof(argv[3], nullptr) : 1.0f) ? 0 : 1;

    std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(engine.config().assetsDir / "Sounds"))
        if (e.path().extension() == ".json")
            files.push_back(e.path());
    // A directory is listed in no fixed order; sorting makes the printed lines come in the same
    // order on each run.
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (const auto& f : files) {
        std::string stem = f.stem().string();
        // render comes before ok in the condition, so one failure doesn't stop the remaining
        // sounds from being rendered.
        ok = render(bank, "Sounds/" + stem, dir / (stem + ".wav"), 1.0f) && ok;
    }
    return ok ? 0 : 1;
}
