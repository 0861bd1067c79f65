/*
 * Gathers the touch and mouse state of successive frames into lists that last until a fixed step
 * has read them. latch appends what a frame brought, consume empties the lists after a step, and
 * dropMotion takes out only the moves. Each of them ends in rebuildView, because touches() hands
 * out the prepared view_ and would otherwise show old entries.
 */
#include "platform/input/FixedStepInput.h"

#include "platform/input/Input.h"

#include <algorithm>

namespace jf {

namespace {
// Adds a move to the finger's last entry when that entry is a move, else appends one.
void addMove(std::vector<Touch>& entries, const Touch& move) {
    // Searching from the back lets the finger's newest entry decide. After a Began a separate
    // Moved entry starts, so press, move and release keep their order; two moves in a row by (3,
    // 0) and (2, 0) become one with delta (5, 0).
    auto last =
        std::find_if(entries.rbegin(), entries.rend(), [&](const Touch& t) { return t.fingerId == move.fingerId; });
    if (last != entries.rend() && last->phase == TouchPhase::Moved) {
        last->position = move.position;
        last->deltaPosition += move.deltaPosition;
        return;
    }
    Touch t = move;
    t.phase = TouchPhase::Moved;
    entries.push_back(t);
}
} // namespace

void FixedStepInput::latch(const Input& frame) {
    // held_ describes the latest frame alone, while entries_ keeps growing until consume.
    held_.clear();
    for (const Touch& t : frame.touches()) {
        switch (t.phase) {
        case TouchPhase::Began:
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            entries_.push_back(t);
            break;
        case TouchPhase::Moved:
            addMove(entries_, t);
            break;
        case TouchPhase::Stationary:
            break;
        }
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
            held_.push_back(t);
    }

    const Vec2 at = frame.mousePosition();
    const bool down = frame.getMouseButtonDown(0), up = frame.getMouseButtonUp(0), held = frame.getMouseButton(0);
    const Touch began{0, at, {}, TouchPhase::Began}, ended{0, at, {}, TouchPhase::Ended};
    if (down && up) {
        // Both in one frame: still held means released first and pressed again.
        if (held) {
            mouse_.push_back(ended);
            mouse_.push_back(began);
        } else {
            mouse_.push_back(began);
            mouse_.push_back(ended);
        }
    } else if (down) {
        mouse_.push_back(began);
    } else if (up) {
        mouse_.push_back(ended);
    } else if (held && at != mousePosition_) {
        // The delta is measured from the position of the previous latch, so mousePosition_ may be
        // overwritten only after this.
        addMove(mouse_, Touch{0, at, at - mousePosition_, TouchPhase::Moved});
    }
    mouseHeld_ = held;
    mousePosition_ = at;
    rebuildView();
}

void FixedStepInput::consume() {
    entries_.clear();
    mouse_.clear();
    rebuildView();
}

void FixedStepInput::dropMotion() {
    auto moved = [](const Touch& t) { return t.phase == TouchPhase::Moved; };
    std::erase_if(entries_, moved);
    std::erase_if(mouse_, moved);
    rebuildView();
}

void FixedStepInput::reset() {
    entries_.clear();
    held_.clear();
    mouse_.clear();
    mouseHeld_ = false;
    mousePosition_ = {};
    rebuildView();
}

void FixedStepInput::rebuildView() {
    view_ = entries_;
    for (const Touch& h : held_) {
        const bool listed =
            std::any_of(entries_.begin(), entries_.end(), [&](const Touch& t) { return t.fingerId == h.fingerId; });
        if (!listed)
            view_.push_back({h.fingerId, h.position, {}, TouchPhase::Stationary});
    }
}

} // namespace jf
