#pragma once

#include "platform/input/Input.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

union SDL_Event;

namespace jf {

// Turns SDL events into InputEvents for a window of a given pixel size (see Display for the rules
// that keep mouse and touches from being counted twice). Kept apart from the window so it can be
// tested with made-up events.
class SdlInput {
public:
    enum class Signal { None, Quit, Background, Foreground, Resized };

    // Translates one event, appending to `out`; returns what else the event means to the display.
    Signal translate(const SDL_Event& e, int windowWidth, int windowHeight, const Input& input,
                     std::vector<InputEvent>& out);

    // Lower-case key name of an SDL key code ("k", "return", "left"); Android's back key is "escape".
    static std::string keyName(std::int32_t sdlKeycode);

private:
    int fingerSlot(std::int64_t touchId, std::int64_t fingerId, bool create);
    void releaseFinger(std::int64_t touchId, std::int64_t fingerId);
    std::map<std::pair<std::int64_t, std::int64_t>, int> fingers_;
};

} // namespace jf
