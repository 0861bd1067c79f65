#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Rect.h"
#include "platform/math/Vec2.h"

namespace jf {

class Canvas;
class RectTransform;

// On a canvas: fits its direct child named "SafeArea" to the device's safe area (the part of the
// screen free of notches and rounded corners) by setting the child's anchors to that area as shares
// of the canvas's pixel rectangle (clamped to it); follows rotations, resizes of the canvas's area
// and any change of the safe area within a frame.
class SafeArea : public Component {
public:
    static void describe(ComponentBuilder<SafeArea>& b);

    enum class Orientation { Portrait, Landscape };

    static constexpr const char* PANEL_NAME = "SafeArea";

    void awake() override;
    void update() override;

    RectTransform* panel() const;

private:
    void applySafeArea();
    static Orientation screenOrientation(Vec2 screenSize);
    static bool differs(const Rect& a, const Rect& b);

    Ref<Canvas> canvas;
    Ref<RectTransform> panel_;
    Orientation lastOrientation = Orientation::Portrait;
    Vec2 lastScreenSize;
    Rect lastSafeArea;
    Rect lastCanvasRect;
};

} // namespace jf
