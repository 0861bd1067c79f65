#pragma once

#include "platform/input/FixedStepInput.h"
#include "platform/input/Touch.h"
#include "platform/math/Vec2.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace jf {

// Raw input events, as a window or an input script delivers them between two frames.
struct InputEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseDown, MouseMove, MouseUp, KeyDown, KeyUp, Text };
    Kind kind = Kind::MouseMove;
    int fingerId = 0;
    Vec2 position;
    std::string key; // key name ("k", "v", "return", "escape", "left", ...) or typed text
};

// Input state of one frame: touches, mouse button 0, keys and typed text. Feed events with
// `push`, then call `beginFrame` before the frame runs; queries answer for that frame.
class Input {
public:
    static Input& current();
    static void setCurrent(Input* input);

    void push(const InputEvent& e) { pending_.push_back(e); }
    // Applies the events pushed since the last frame.
    void beginFrame();
    // Forgets every touch, key and pending event; a text field keeps the keyboard until it lets go.
    void reset();

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& getTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }

    bool getMouseButton(int button) const { return button == 0 && mouseHeld_; }
    bool getMouseButtonDown(int button) const { return button == 0 && mouseDown_; }
    bool getMouseButtonUp(int button) const { return button == 0 && mouseUp_; }
    Vec2 mousePosition() const { return mousePosition_; }

    // Key names are lower case: "k", "v", "return", "escape", "left", "right", "up", "down", "space".
    bool getKey(std::string_view name) const;
    bool getKeyDown(std::string_view name) const;
    bool getKeyUp(std::string_view name) const;
    bool anyKeyDown() const { return !keysDown_.empty(); }
    // Text typed this frame.
    const std::string& inputString() const { return text_; }

    // A focused text field takes the keyboard: while it is taken, keys are typing, not shortcuts.
    // `owner` only identifies the field (never dereferenced); a release by anyone else does nothing.
    void takeKeyboard(const void* owner) { keyboardOwner_ = owner; }
    void releaseKeyboard(const void* owner);
    bool keyboardTaken() const { return keyboardOwner_ != nullptr; }
    bool keyboardTakenBy(const void* owner) const { return owner != nullptr && keyboardOwner_ == owner; }
    // Keys as shortcuts: getKey / getKeyDown, but false while a text field has the keyboard. Every
    // shortcut reads these; only a text field and the owner of one (a console) read the keys above.
    bool getHotkey(std::string_view name) const { return !keyboardTaken() && getKey(name); }
    bool getHotkeyDown(std::string_view name) const { return !keyboardTaken() && getKeyDown(name); }

    // When on, touches also drive mouse button 0 and the mouse position (the first touch only).
    bool simulateMouseWithTouches = false;
    // When on, the mouse also acts as finger 0 (desktop play without a touch screen).
    bool simulateTouchesWithMouse = false;

    // What fixed steps read instead of this frame's state (see FixedStepInput); beginFrame adds to it.
    const FixedStepInput& fixedStep() const { return fixedStep_; }
    // The engine calls this after each fixed step.
    void consumeFixedStep() { fixedStep_.consume(); }
    // The engine calls this in a paused frame (see FixedStepInput::dropMotion).
    void dropFixedStepMotion() { fixedStep_.dropMotion(); }

    // Events applied at the last beginFrame, for the recorder.
    const std::vector<InputEvent>& lastFrameEvents() const { return applied_; }

private:
    std::vector<InputEvent> pending_;
    std::vector<InputEvent> applied_;
    std::vector<Touch> touches_;
    bool mouseHeld_ = false, mouseDown_ = false, mouseUp_ = false;
    Vec2 mousePosition_;
    std::set<std::string, std::less<>> keysHeld_, keysDown_, keysUp_;
    std::string text_;
    const void* keyboardOwner_ = nullptr;
    FixedStepInput fixedStep_;
};

} // namespace jf
