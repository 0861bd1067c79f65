#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Mat4.h"
#include "platform/math/Rect.h"
#include "platform/math/Vec3.h"

#include <memory>
#include <optional>
#include <vector>

namespace jf {

class RenderTexture;

// A perspective camera looking along its object's forward axis (+z unrotated); its position and
// pitch are its transform's. Screen points are pixels of the target (the window, or targetTexture
// when set), origin bottom-left, y up; their z is the distance in world units in front of the
// camera. Viewport points are 0..1 across the camera's viewport rectangle.
class Camera : public Component {
public:
    static void describe(ComponentBuilder<Camera>& b);

    enum class ClearFlags { SolidColor, Nothing };

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    ClearFlags clearFlags = ClearFlags::SolidColor;
    // Cameras draw to the screen in rising depth order.
    float depth = 0.0f;
    // Camera::main() picks the first enabled camera flagged here or tagged "MainCamera".
    bool isMain = false;

    // The main camera of the running engine, or none.
    static Camera* main();

    // Normalised viewport rectangle on the target (0..1, origin bottom-left).
    Rect rect() const { return rect_; }
    void setRect(Rect r) { rect_ = r; }
    // The viewport in target pixels.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    int scaledPixelWidth() const { return pixelWidth(); }
    int scaledPixelHeight() const { return pixelHeight(); }
    // Width over height of the viewport in pixels.
    float aspect() const;
    // Size of the whole target in pixels.
    int targetWidth() const;
    int targetHeight() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;

    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 viewportToWorldPoint(Vec3 viewport) const;
    Vec3 screenToViewportPoint(Vec3 screen) const;
    Vec3 viewportToScreenPoint(Vec3 viewport) const;

    // Colours of the bars around a viewport smaller than the screen: the top bar takes `top`, the bottom
    // bar `bottom`, side bars shade from one to the other. Unset, the bars take backgroundColor.
    void setBarColors(Color top, Color bottom) { bars_ = Bars{top, bottom}; }
    void clearBarColors() { bars_.reset(); }
    Color barTopColor() const { return bars_ ? bars_->top : backgroundColor; }
    Color barBottomColor() const { return bars_ ? bars_->bottom : backgroundColor; }
    // The parts of the target outside the viewport, in target pixels: none, two or four rectangles.
    std::vector<Rect> barRects() const;

    // Off-screen target; none draws to the screen.
    const std::shared_ptr<RenderTexture>& targetTexture() const { return target_; }
    void setTargetTexture(std::shared_ptr<RenderTexture> t) { target_ = std::move(t); }

    // Draws this camera now into its target. Needs an attached display (throws std::runtime_error).
    void render();

private:
    struct Bars {
        Color top, bottom;
    };
    Rect rect_{0, 0, 1, 1};
    std::optional<Bars> bars_;
    std::shared_ptr<RenderTexture> target_;
};

} // namespace jf
