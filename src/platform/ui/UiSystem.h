#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/math/Vec2.h"
#include "platform/ui/PointerEvent.h"

#include <map>
#include <vector>

namespace jf {

class Canvas;
class Graphic;
class InputField;
class Input;
class ScreenDrawList;
class Selectable;

// The engine-wide UI service (engine.service<UiSystem>(), made by the first canvas). Each frame:
//   Phase::AfterUpdate, order 0 (before tweens): layout, then pointer dispatch;
//   Phase::Late, order 1000 (after cameras and trackers): layout;
//   drawing: a screen layer of the render system (order 100), after every camera.
// Pointers: every touch is a pointer of its finger id; the mouse (button 0) is one more pointer, read
// only while no finger is on the screen and Input does not derive the mouse from touches, so one
// physical press never counts twice. A press goes to the top-most raycast-target graphic under it and
// from there to the selectable on its object or nearest ancestor; a graphic without one swallows the
// press. A release over the same selectable clicks it; a release anywhere else does not.
class UiSystem : public EngineService {
public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    static UiSystem& current();

    void addCanvas(Canvas& canvas);
    void removeCanvas(Canvas& canvas);
    // Enabled root canvases in drawing order (bottom first).
    std::vector<Canvas*> canvases();
    // Enabled graphics on active objects of those canvases, in drawing order (bottom first).
    std::vector<Graphic*> graphicsInDrawOrder();
    // The top-most raycast-target graphic under a screen point, or none.
    Graphic* raycast(Vec2 screen);
    // The selectable a press at `screen` reaches, or none (nothing there, or a plain graphic on top).
    Selectable* selectableAt(Vec2 screen);

    // Places every canvas and RectTransform for the current screen size.
    void layout();
    // Reads this frame's touches and mouse from `input` and delivers presses, releases and clicks.
    void dispatchPointers(const Input& input);
    // Lays out and adds every canvas's triangles.
    void fill(ScreenDrawList& out);

    // The field taking typed text, or none.
    InputField* focusedField() const { return focused_.get(); }
    void setFocusedField(InputField* field);
    Selectable* selected() const { return selected_.get(); }
    void setSelected(Selectable* s);

private:
    void press(int pointerId, Vec2 position);
    void release(int pointerId, Vec2 position, bool allowClick);

    Engine& engine_;
    std::vector<Ref<Canvas>> canvases_;
    struct Pressed {
        Ref<Selectable> target;
        Vec2 pressPosition;
    };
    std::map<int, Pressed> pressed_; // by pointer id
    Ref<InputField> focused_;
    Ref<Selectable> selected_;
    std::vector<int> systems_;
    int layer_ = 0;
};

} // namespace jf
