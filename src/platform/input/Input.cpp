/*
 * Turns the raw events queued between two frames into the touch, mouse, key and text state of one
 * frame. beginFrame first clears what lasted a single frame, then applies the queue in order on
 * top of what is still held, and finally passes the result to the fixed-step view. Optional
 * simulation adds touch events before the queue is applied, or derives the mouse from the first
 * touch afterwards.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace jf {
namespace {
Input* currentInput = nullptr;
}

// With no current input set, callers share one static instance, so the returned reference is valid
// even before setCurrent or after setCurrent(nullptr).
Input& Input::current() {
    static Input fallback;
    return currentInput ? *currentInput : fallback;
}

void Input::setCurrent(Input* input) {
    currentInput = input;
}

bool Input::getKey(std::string_view name) const {
    return keysHeld_.find(name) != keysHeld_.end();
}
bool Input::getKeyDown(std::string_view name) const {
    return keysDown_.find(name) != keysDown_.end();
}
bool Input::getKeyUp(std::string_view name) const {
    return keysUp_.find(name) != keysUp_.end();
}

void Input::releaseKeyboard(const void* owner) {
    if (keyboardOwner_ == owner)
        keyboardOwner_ = nullptr;
}

// The mouse position, the simulation switches and the keyboard owner keep their values.
void Input::reset() {
    pending_.clear();
    applied_.clear();
    touches_.clear();
    mouseHeld_ = mouseDown_ = mouseUp_ = false;
    keysHeld_.clear();
    keysDown_.clear();
    keysUp_.clear();
    text_.clear();
    fixedStep_.reset();
}

void Input::beginFrame() {
    // Touches that ended last frame are gone; the rest stay, stationary unless an event moves them.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    mouseDown_ = mouseUp_ = false;
    keysDown_.clear();
    keysUp_.clear();
    text_.clear();

    std::vector<InputEvent> events = std::move(pending_);
    pending_.clear();
    applied_ = events; // as delivered, before any simulation, so a recording replays the same
    if (simulateTouchesWithMouse) {
        // Copies are collected apart, because growing events inside the loop would invalidate its
        // iterators. The mouse events stay in the list, so mouse queries go on working beside the
        // simulated finger.
        std::vector<InputEvent> extra;
        for (const InputEvent& e : events) {
            InputEvent t = e;
            t.fingerId = 0;
            if (e.kind == InputEvent::Kind::MouseDown)
                t.kind = InputEvent::Kind::TouchDown;
            else if (e.kind == InputEvent::Kind::MouseMove && mouseHeld_)
                t.kind = InputEvent::Kind::TouchMove;
            else if (e.kind == InputEvent::Kind::MouseUp)
                t.kind = InputEvent::Kind::TouchUp;
            else
                continue;
            extra.push_back(t);
        }
        events.insert(events.end(), extra.begin(), extra.end());
    }

    auto findTouch = [&](int id) {
        return std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == id; });
    };
    for (const InputEvent& e : events) {
        switch (e.kind) {
        case InputEvent::Kind::TouchDown: {
            auto it = findTouch(e.fingerId);
            if (it == touches_.end()) {
                touches_.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
            } else {
                // There is one entry per finger id: a second press before the entry is gone turns
                // it back to Began instead of adding a duplicate.
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                it->phase = TouchPhase::Began;
            }
            break;
        }
        case InputEvent::Kind::TouchMove: {
            auto it = findTouch(e.fingerId);
            if (it != touches_.end()) {
                // Deltas add up over the frame: moves from x 10 to 14 and then to 20 leave a delta
                // of 10.
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                // A finger that lands and moves in the same frame still reads as Began, so the
                // press is not lost.
                if (it->phase != TouchPhase::Began)
                    it->phase = TouchPhase::Moved;
            }
            break;
        }
        case InputEvent::Kind::TouchUp:
        case InputEvent::Kind::TouchCancel: {
            auto it = findTouch(e.fingerId);
            if (it != touches_.end()) {
                it->deltaPosition += e.position - it->position;
                it->position = e.position;
                it->phase = e.kind == InputEvent::Kind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            }
            break;
        }
        case InputEvent::Kind::MouseDown:
            mousePosition_ = e.position;
            // Only a change of state raises the down flag; a second MouseDown without a release
            // between them does not count as a new press.
            if (!mouseHeld_)
                mouseDown_ = true;
            mouseHeld_ = true;
            break;
        case InputEvent::Kind::MouseMove:
            mousePosition_ = e.position;
            break;
        case InputEvent::Kind::MouseUp:
            mousePosition_ = e.position;
            if (mouseHeld_)
                mouseUp_ = true;
            mouseHeld_ = false;
            break;
        case InputEvent::Kind::KeyDown:
            // insert reports false for a key already held, so repeated KeyDown events do not raise
            // getKeyDown again.
            if (keysHeld_.insert(e.key).second)
                keysDown_.insert(e.key);
            break;
        case InputEvent::Kind::KeyUp:
            // A release without a known press is ignored. A key pressed and released within one
            // frame is in both keysDown_ and keysUp_ but no longer held.
            if (keysHeld_.erase(e.key) > 0)
                keysUp_.insert(e.key);
            break;
        case InputEvent::Kind::Text:
            text_ += e.key;
            break;
        }
    }
    if (simulateMouseWithTouches && !touches_.empty()) {
        // New touches are appended and removals keep the order, so the front is the finger that
        // has been listed longest.
        const Touch& t = touches_.front();
        mousePosition_ = t.position;
        if (t.phase == TouchPhase::Began && !mouseHeld_) {
            mouseDown_ = true;
            mouseHeld_ = true;
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            if (mouseHeld_)
                mouseUp_ = true;
            mouseHeld_ = false;
        }
    }
    // This comes last because latch reads the finished state through the public queries, including
    // a mouse driven by touches.
    fixedStep_.latch(*this);
}

} // namespace jf
