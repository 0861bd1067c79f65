#pragma once

#include "platform/core/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vec2.h"

#include <optional>

namespace jf {

class RectTransform;

// Root of a screen-space UI. The canvas places its own object so that world units below it are
// screen pixels (origin bottom-left, y up): its Transform stands at the centre of its layout area
// with a uniform scale of scaleFactor(), and its RectTransform spans that area in canvas units. So an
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

    // Pixels per canvas unit for the current layout area.
    float scaleFactor() const;
    // The layout area in pixels, as it is now (see layoutArea).
    Rect pixelRect() const;
    // Size of the canvas in canvas units (layout area size as of the last place() / scaleFactor).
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
    // Where every root canvas lays out, in screen pixels: the main camera's viewport when it draws to
    // the screen (so screens sit on the play view and never on the bars around it), else the screen.
    static Rect layoutArea();

    // Puts the canvas object where it must stand for the current layout area (called every frame).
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
    // The layout area as of the last place(), in screen pixels.
    Rect area_{0, 0, 540, 960};
};

} // namespace jf
