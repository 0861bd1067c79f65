#pragma once

#include "platform/app/CommandLine.h"
#include "platform/app/Frontend.h"
#include "platform/content/ContentCheck.h"

#include <cstdio>
#include <functional>
#include <memory>

namespace jf {

class Engine;

// The pieces the game hands to the main loop.
struct AppHooks {
    // Registers every component type (engine and game) before content is read.
    std::function<void()> registerTypes;
    // Creates the window or the headless surface for the options; may return none (no drawing).
    std::function<std::unique_ptr<Frontend>(const Options&, Engine&)> makeFrontend;
    // Runs once the engine exists, before the first scene loads.
    std::function<void(Engine&, const Options&)> onEngineReady;
    // The game's checks that --check runs besides reading every file.
    ContentCheckHooks contentChecks;
    // --render-icon: writes the icon PNG of `size` pixels to `path`; returns the exit code.
    std::function<int(int size, const std::string& path)> renderIcon;
};

// The devices a run opens: a windowed run opens the sound card (unless --mute) and the vibration
// motor; headless runs and tests open neither and need no sound card.
struct DevicePlan {
    bool soundCard = false;
    bool haptics = false;
};
DevicePlan devicePlan(const Options& options);

// Holds the game while the app is in the background and lets it go on when it returns: the
// simulation (PauseReason::Background), the sounds (unless a pause still holds), and
// Engine::setApplicationPaused for the components (the game opens its pause menu there).
void setAppInBackground(Engine& engine, bool inBackground);

// --check: prints every content problem and a summary; 0 when there is none, 1 otherwise.
int runContentCheck(const Options& options, const AppHooks& hooks);

// Runs the game as the options say and returns the process exit code: 0 on a normal end,
// 1 when the game could not start (missing display, a broken start scene or a broken scene it
// opens) or a screenshot or the recording asked for could not be written, 2 for a wrong command
// line or a bad input script.
int runApplication(const Options& options, const AppHooks& hooks);
// --reset: removes prefs.json and analytics.jsonl from the data folder, and nothing else. On a
// terminal it asks first; otherwise it refuses (exit 2) unless --yes is given. Returns the exit code.
int resetProgress(const Options& options, std::FILE* in, std::FILE* out, bool interactive);
// Parses the command line, prints errors and help, and runs.
int runApplication(int argc, char** argv, const AppHooks& hooks);

} // namespace jf
