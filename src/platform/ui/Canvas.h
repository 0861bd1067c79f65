#pragma once

#include "platform/core/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vec2.h"

#include <optional>

namespace jf {

class RectTransform;

// Root of a screen-space UI. The canvas places its own object so that world units below it are
// screen pixels (origin bottom-left, y up): its Transform stands at the centre of the screen with a
// uniform scale of scaleFactor(), and its RectTransform spans the screen in canvas units. So an
// element's transform().position() is its pivot in pixels, which is what screen-position code
// (tracking a world object, dragging a picture) relies on.
//
// Canvases are drawn after every camera, in rising sortingOrder, then in hierarchy order; inside a
// canvas, parents before children and earlier siblings before later ones (later ones on top).
class Canvas : public Component {
public:
    static void describe(ComponentBuilder<Canvas>& b);

    enum class ScaleMode {
        ConstantPixelSize,  // one canvas unit is one pixel times scaleFactorOverride
        ScaleWithScreenSize // units follow referenceResolution
    };
    enum class MatchMode {
        MatchWidthOrHeight, // blend of width and height ratio by matchWidthOrHeight (0 width, 1 height)
        Expand,             // the whole reference area stays on screen (the smaller ratio)
        Shrink              // the reference area covers the screen (the larger ratio)
    };

    ScaleMode scaleMode() const { return scaleMode_; }
    void setScaleMode(ScaleMode m) { scaleMode_ = m; }
    MatchMode matchMode() const { return matchMode_; }
    void setMatchMode(MatchMode m) { matchMode_ = m; }
    float matchWidthOrHeight() const { return match_; }
    void setMatchWidthOrHeight(float m) { match_ = m; }
    Vec2 referenceResolution() const { return reference_; }
    void setReferenceResolution(Vec2 r) { reference_ = r; }
    float scaleFactorOverride() const { return constantScale_; }
    void setScaleFactorOverride(float s) { constantScale_ = s; }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    // Pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    // The whole screen in pixels (0, 0, width, height).
    Rect pixelRect() const;
    // Size of the canvas in canvas units (screen size / scaleFactor).
    Vec2 size() const;
    // False for a canvas nested inside another one (it then lays out like any element).
    bool isRootCanvas() const;
    RectTransform& rectTransform() const;

    // Screen size in pixels: the attached display's, else the render system's configured size.
    static Vec2 screenSize();
    // The part of the screen free of notches and rounded corners, in pixels. The whole screen on the
    // desktop; tests and platform code may set it.
    static Rect safeArea();
    static void setSafeArea(std::optional<Rect> pixels);

    // Puts the canvas object where it must stand for the current screen (called every frame).
    void place();

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
    // Expand keeps a layout made for the 1080 x 1920 reference fully visible in any window shape:
    // narrow phones scale by width, wide desktop windows by height.
    MatchMode matchMode_ = MatchMode::Expand;
    float match_ = 0.0f;
    Vec2 reference_{1080.0f, 1920.0f};
    float constantScale_ = 1.0f;
    int sortingOrder_ = 0;
};

} // namespace jf
