#pragma once

#include "platform/input/Input.h"

#include <cstddef>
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
// Every number a script gives is bounded (see the limits below), and a drag is kept as one entry
// however many frames it lasts, so a script costs memory in proportion to its length.
class InputScript {
public:
    // No command may reach past this frame (about 19 days at 60 frames a second).
    static constexpr int MAX_FRAME = 100'000'000;
    static constexpr int MAX_FINGER = 255;
    static constexpr float MAX_FRAME_TIME = 10.0f; // seconds
    // Window pixels, either way from the origin.
    static constexpr float MAX_COORDINATE = 1'000'000.0f;
    static constexpr long long MAX_TICKS = 1'000'000'000'000'000LL; // milliseconds, about 31,000 years
    static constexpr std::size_t MAX_LINE_BYTES = 4096;
    static constexpr std::size_t MAX_SCRIPT_BYTES = 64u << 20;

    static InputScript parse(std::istream& in, const std::string& sourceName);
    static InputScript load(const std::string& path);

    // Pushes the events of `frame` into `input` (before its beginFrame).
    void feed(int frame, Input& input) const;
    // The events of `frame`, in the order they apply.
    std::vector<InputEvent> eventsAt(int frame) const;
    std::optional<float> frameTime(int frame) const;
    int lastFrame() const { return lastFrame_; }
    bool empty() const { return events_.empty() && frameTimes_.empty() && drags_.empty(); }
    std::optional<long long> startTicks() const { return startTicks_; }
    void setStartTicks(long long ticks) { startTicks_ = ticks; }

    void add(int frame, const InputEvent& e);
    void setFrameTime(int frame, float dt) {
        frameTimes_[frame] = dt;
        lastFrame_ = std::max(lastFrame_, frame);
    }
    void write(std::ostream& out) const;
    // The same text, a part at a time, for a recorder that writes as the run goes.
    static void writeHeader(std::ostream& out, std::optional<long long> startTicks);
    static void writeFrame(std::ostream& out, int frame, std::optional<float> dt,
                           const std::vector<InputEvent>& events);

private:
    // Finger 0 down at `start`, moving evenly over `frames` frames, up one frame after.
    struct Drag {
        long long order;
        int start;
        int frames;
        Vec2 from, to;
    };
    struct Ordered {
        long long order; // place in the file, so that events of one frame keep the file's order
        InputEvent event;
    };
    void addDrag(int frame, int frames, Vec2 from, Vec2 to);
    // The first frame at or after `frame` that has a frame time or an event, or none.
    std::optional<int> nextBusyFrame(int frame) const;

    std::map<int, std::vector<Ordered>> events_;
    std::multimap<int, Drag> drags_; // by start frame
    int longestDrag_ = 0;
    std::map<int, float> frameTimes_;
    int lastFrame_ = -1;
    long long nextOrder_ = 0;
    std::optional<long long> startTicks_;
};

} // namespace jf
