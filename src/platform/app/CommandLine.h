#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace jf {

class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ScreenshotRequest {
    int frame = 0;
    std::string path;
};

// Everything the command line can set. Defaults are a windowed run of the boot scene.
struct Options {
    bool headless = false;
    bool dev = false;
    bool watch = false; // with --dev: reload changed content files while the game runs
    bool help = false;
    bool check = false; // read all content, print every error, and stop without a run
    bool mute = false;  // no sound card for this run; the sound settings stay as they are
    std::string scene = "Boot";
    std::optional<int> level;
    std::optional<int> frames;
    std::string inputFile;
    std::string recordFile;
    std::vector<ScreenshotRequest> screenshots;
    std::string dataDir; // empty: the per-user folder
    std::string assetsDir;
    bool reset = false; // delete the stored progress and events, then stop
    bool yes = false;   // --reset without asking
    int iconSize = 0;   // --render-icon: draw the application icon at this size and stop
    std::string iconPath;
    int width = 540;
    int height = 960;
};

// Parses argv (without the program name). Throws CommandLineError with a message for the user.
Options parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

} // namespace jf
