/*
 * Turns the program's arguments into Options in one pass from left to right, then checks the
 * combinations that no single option can judge. Options that need a value take it through small
 * lambdas sharing the loop index, so an option and its value are consumed together. Whatever is
 * refused is thrown as CommandLineError, and the half-filled Options goes with it. Giving an
 * option twice keeps the later value, except for --screenshot, which adds to a list.
 */
#include "platform/app/CommandLine.h"

#include <charconv>

namespace jf {
namespace {

// Both bounds are inclusive. The text goes to from_chars as it is, so leading spaces and a plus
// sign are refused.
int parseInt(const std::string& flag, const std::string& text, int min, int max) {
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end pointer catches trailing text: "12x" parses as 12 but stops before the x. Empty text
    // and numbers too large for int arrive as an error code instead.
    if (ec != std::errc() || p != text.data() + text.size() || v < min || v > max)
        throw CommandLineError(flag + " needs a whole number from " + std::to_string(min) + " to " +
                               std::to_string(max) + ", got '" + text + "'");
    return v;
}

} // namespace

// Written by hand apart from the parser, so a new option or a changed default or range has to be
// edited here as well.
std::string usageText() {
    return "Usage: jellyfall [options]\n"
           "  --headless               run without a window (software rendering, fixed 1/60 s frames)\n"
           "  --scene NAME             scene to start in (default Boot; also Game, Demo)\n"
           "  --level N                start at level N (stored as the current level before boot)\n"
           "  --frames N               stop after N frames (headless or windowed)\n"
           "  --input FILE             play touches, mouse and keys from an input script\n"
           "  --record FILE            write this run's input, with frame times, as an input script\n"
           "  --screenshot FRAME:PATH  save a PNG of frame FRAME (counted from 0); may be repeated\n"
           "  --data-dir DIR           preferences, analytics events and screenshots (default: per-user folder)\n"
           "  --assets DIR             content folder (default: assets/ next to the program, then "
           "../share/games/jellyfall)\n"
           "  --size WxH               window size in pixels (default 540x960)\n"
           "  --mute                   no sound at all for this run (the sound settings are left as they are)\n"
           "  --dev                    developer tools: console, screenshot recorder\n"
           "  --watch                  with --dev: reload a level when a content file it uses changes\n"
           "  --check                  read every scene, level, prefab, blueprint and sound of the content\n"
           "                           folder without playing, print every error, exit 1 if there is one\n"
           "  --reset                  delete the stored progress and events (asks first; --yes to not ask)\n"
           "  --yes                    answer yes to the question of --reset\n"
           "  --render-icon SIZE PATH  write the application icon, SIZE x SIZE pixels, to the PNG file PATH\n"
           "  --help                   this text\n";
}

Options parseCommandLine(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        // Bound to the element, not to the index: after value() moves i on, it still names the
        // option for error messages.
        const std::string& a = args[i];
        // Steps i onto the next argument, which the loop then skips. That argument is taken
        // whatever it looks like, even with a leading dash.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw CommandLineError(a + " needs a value");
            return args[++i];
        };
        // An empty argument, as a shell passes for an unset quoted variable, is refused here,
        // because an empty path in Options means the option was not given.
        auto path = [&]() -> const std::string& {
            const std::string& v = value();
            if (v.empty())
                throw CommandLineError(a + " needs a path, got an empty one");
            return v;
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--watch") {
            o.watch = true;
        } else if (a == "--check") {
            o.check = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a wrong option elsewhere on the line still throws.
            o.help = true;
        } else if (a == "--reset") {
            o.reset = true;
        } else if (a == "--yes") {
            o.yes = true;
        } else if (a == "--render-icon") {
            // The two reads must stay separate statements in this order, as each one moves i: in
            // "--render-icon 64 icon.png" the first takes 64 and the second icon.png.
            o.iconSize = parseInt(a, value(), 1, 1024);
            o.iconPath = path();
        } else if (a == "--scene") {
            o.scene = value();
            // Separators and dots are refused, so this stays a bare name: "Game" passes,
            // "Game.json" and "../Game" do not.
            if (o.scene.empty() || o.scene.find_first_of("/\\.") != std::string::npos)
                throw CommandLineError("--scene takes a scene name such as Game, got '" + o.scene + "'");
        } else if (a == "--level") {
            o.level = parseInt(a, value(), 1, 1000000);
        } else if (a == "--frames") {
            o.frames = parseInt(a, value(), 0, 100000000);
        } else if (a == "--input") {
            o.inputFile = path();
        } else if (a == "--record") {
            o.recordFile = path();
        } else if (a == "--data-dir") {
            o.dataDir = path();
        } else if (a == "--assets") {
            o.assetsDir = path();
        } else if (a == "--screenshot") {
            const std::string& v = value();
            // Splits at the first colon, so the path may hold more of them: "12:C:/a.png" gives
            // frame 12 and path "C:/a.png". A colon at either end means that one half is missing.
            auto colon = v.find(':');
            if (colon == std::string::npos || colon == 0 || colon + 1 == v.size())
                throw CommandLineError("--screenshot takes FRAME:PATH, got '" + v + "'");
            o.screenshots.push_back({parseInt(a, v.substr(0, colon), 0, 100000000), v.substr(colon + 1)});
        } else if (a == "--size") {
            const std::string& v = value();
            auto x = v.find('x');
            if (x == std::string::npos)
                throw CommandLineError("--size takes WxH, got '" + v + "'");
            // A missing half or a third number fails in parseInt: "540x960x2" leaves "960x2" as
            // the height, which is not a whole number.
            o.width = parseInt(a, v.substr(0, x), 64, 8192);
            o.height = parseInt(a, v.substr(x + 1), 64, 8192);
        } else {
            throw CommandLineError("unknown option '" + a + "'");
        }
    }
    // Checked after the loop so that the order on the line does not matter: "--watch --dev" is as
    // good as "--dev --watch".
    if (o.watch && !o.dev)
        throw CommandLineError("--watch is a developer tool: use it with --dev");
    if (o.yes && !o.reset)
        throw CommandLineError("--yes only answers the question of --reset");
    // Frames count from 0, so --frames 10 runs frames 0 to 9: a screenshot of frame 9 passes and
    // one of frame 10 is refused. The test is whether --frames was given, not its value, so
    // --frames 0 refuses every screenshot.
    for (const ScreenshotRequest& shot : o.screenshots)
        if (o.frames && shot.frame >= *o.frames)
            throw CommandLineError("--screenshot " + std::to_string(shot.frame) + ":" + shot.path +
                                   " is past the run: --frames " + std::to_string(*o.frames) + " stops before frame " +
                                   std::to_string(*o.frames));
    return o;
}

} // namespace jf
