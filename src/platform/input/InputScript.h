#pragma once

#include "platform/input/Input.h"

#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace jf {

class InputScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Input by frame, for headless runs and replays. One command a line, '#' starts a comment:
//   <frame> dt <seconds>                      frame time of that frame (recorded play)
//   0 ticks <milliseconds>                    the tick count the recorded run started at
//   <frame> touch down|move|up|cancel <finger> <x> <y>
//   <frame> mouse down|move|up <x> <y>
//   <frame> key down|up <name>                names as Input uses them ("k", "return", "left")
//   <frame> text <characters to the end of the line>
//   <frame> drag <x0> <y0> <x1> <y1> <frames> finger 0 down at <frame>, moving evenly, up <frames> later
//   <frame> tap <x> <y>                       finger 0 down at <frame>, up one frame later
//   <frame> click <x> <y>                     mouse down at <frame>, up one frame later
// The game derives the mouse from touches (as on a phone; on the desktop the window turns the mouse
// into finger 0), so scripts for the Game scene use touches, taps and drags rather than mouse lines.
// Frames count from 0 (the first frame the game runs). Positions are window pixels, origin at the
// bottom-left, y up. Several commands may share a frame; they apply in file order.
class InputScript {
public:
    static InputScript parse(std::istream& in, const std::string& sourceName);
    static InputScript load(const std::string& path);

    // Pushes the events of `frame` into `input` (before its beginFrame).
    void feed(int frame, Input& input) const;
    std::optional<float> frameTime(int frame) const;
    int lastFrame() const { return lastFrame_; }
    bool empty() const { return events_.empty() && frameTimes_.empty(); }
    std::optional<long long> startTicks() const { return startTicks_; }
    void setStartTicks(long long ticks) { startTicks_ = ticks; }

    void add(int frame, const InputEvent& e);
    void setFrameTime(int frame, float dt) {
        frameTimes_[frame] = dt;
        lastFrame_ = std::max(lastFrame_, frame);
    }
    void write(std::ostream& out) const;

private:
    std::map<int, std::vector<InputEvent>> events_;
    std::map<int, float> frameTimes_;
    int lastFrame_ = -1;
    std::optional<long long> startTicks_;
};

} // namespace jf
