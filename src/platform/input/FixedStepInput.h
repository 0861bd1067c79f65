#pragma once

#include "platform/input/Touch.h"
#include "platform/math/Vec2.h"

#include <vector>

namespace jf {

class Input;

// Input as fixed physics steps read it. A frame may run no fixed step, one or several, so the state
// of one frame is the wrong thing to read in a step: a press or release in a frame without a step
// would never be seen, and a move read by two steps of one frame would count twice. This view keeps
// every press, move and release until a fixed step has run with it, and hands it to that step only.
class FixedStepInput {
public:
    // Touches since the last fixed step, in the order they happened: a press, a release and a cancel
    // are entries of their own; the moves of a finger in a row are one Moved entry (position the
    // latest, deltaPosition their sum). Then every finger still down without an entry, as Stationary.
    const std::vector<Touch>& touches() const { return view_; }
    int touchCount() const { return static_cast<int>(view_.size()); }
    // Mouse button 0 the same way: Began at a press, Moved at motion while held, Ended at a release
    // (finger id 0). A button held still adds nothing.
    const std::vector<Touch>& mouse() const { return mouse_; }
    bool mouseHeld() const { return mouseHeld_; }
    Vec2 mousePosition() const { return mousePosition_; }

    // Adds the state of a frame that has begun.
    void latch(const Input& frame);
    // A fixed step has read the view: what it held is spent; fingers still down stay as Stationary.
    void consume();
    // Drops the moves not yet read and keeps presses and releases: a paused game takes no drag from
    // the fingers on its menu, but knows afterwards which fingers are up.
    void dropMotion();
    void reset();

private:
    void rebuildView();

    std::vector<Touch> entries_;
    std::vector<Touch> held_; // fingers down at the last latched frame
    std::vector<Touch> view_;
    std::vector<Touch> mouse_;
    bool mouseHeld_ = false;
    Vec2 mousePosition_;
};

} // namespace jf
