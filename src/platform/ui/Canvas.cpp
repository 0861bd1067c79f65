/*
 * Fits a root canvas to the area of the screen it lays out in, so that units below it come out as
 * pixels. place() stores layoutArea() in area_, and scaleFactor() and size() work from that stored
 * area, while pixelRect() asks for the live one, so the two can differ between placements. Nested
 * canvases skip placement and take their scale from the root above them. While enabled, a canvas
 * is registered with the UiSystem.
 */
#include "platform/ui/Canvas.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace jf {

namespace {
// One override shared by all canvases, empty until setSafeArea() fills it; passing nullopt there
// brings back the whole screen.
std::optional<Rect>& safeAreaOverride() {
    static std::optional<Rect> area;
    return area;
}
} // namespace

void Canvas::awake() {
    if (!getComponent<RectTransform>())
        gameObject().addComponent<RectTransform>();
    place();
}

void Canvas::onEnable() {
    UiSystem::current().addCanvas(*this);
}

void Canvas::onDisable() {
    // Neither the engine nor the UiSystem is assumed to exist here: without them there is no list
    // to leave.
    if (Engine* e = Engine::tryCurrent())
        if (UiSystem* ui = e->findService<UiSystem>())
            ui->removeCanvas(*this);
}

bool Canvas::isRootCanvas() const {
    for (GameObject* g = gameObject().parentObject(); g; g = g->parentObject())
        if (g->getComponent<Canvas>())
            return false;
    return true;
}

RectTransform& Canvas::rectTransform() const {
    RectTransform* rt = getComponent<RectTransform>();
    if (!rt)
        rt = &gameObject().addComponent<RectTransform>();
    return *rt;
}

Vec2 Canvas::screenSize() {
    RenderSystem& rs = RenderSystem::current();
    return {static_cast<float>(rs.screenWidth()), static_cast<float>(rs.screenHeight())};
}

Rect Canvas::safeArea() {
    if (safeAreaOverride())
        return *safeAreaOverride();
    Vec2 s = screenSize();
    return {0, 0, s.x, s.y};
}

void Canvas::setSafeArea(std::optional<Rect> pixels) {
    safeAreaOverride() = pixels;
}

Rect Canvas::layoutArea() {
    Vec2 s = screenSize();
    Rect area{0, 0, s.x, s.y};
    // A main camera that draws into a texture has no viewport on the screen, so it is passed over.
    if (Camera* cam = Camera::main(); cam && !cam->targetTexture())
        area = cam->pixelRect();
    return area;
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        // The walk continues past canvases that are themselves nested until it meets the root one.
        for (GameObject* g = gameObject().parentObject(); g; g = g->parentObject())
            if (Canvas* c = g->getComponent<Canvas>(); c && c->isRootCanvas())
                return c->scaleFactor();
    }
    if (scaleMode_ == ScaleMode::ConstantPixelSize)
        return constantScale_ > 0.0f ? constantScale_ : 1.0f;
    Vec2 screen{area_.width, area_.height};
    // An empty area or reference gives no usable ratio; returning 1 also keeps size() from
    // dividing by zero.
    if (screen.x <= 0 || screen.y <= 0 || reference_.x <= 0 || reference_.y <= 0)
        return 1.0f;
    // Example: an area of 1920 x 1080 on the 1080 x 1920 reference gives ratios of about 1.78 and
    // 0.56. Expand takes 0.56, Shrink 1.78, and the blend at 0.5 gives 1.
    float sw = screen.x / reference_.x;
    float sh = screen.y / reference_.y;
    switch (matchMode_) {
    case MatchMode::Expand:
        return std::min(sw, sh);
    case MatchMode::Shrink:
        return std::max(sw, sh);
    case MatchMode::MatchWidthOrHeight:
        break;
    }
    // Blend in log space so that doubling one side and halving the other cancel out at 0.5.
    float m = std::clamp(match_, 0.0f, 1.0f);
    return std::exp2(std::log2(sw) * (1.0f - m) + std::log2(sh) * m);
}

Rect Canvas::pixelRect() const {
    return layoutArea();
}

Vec2 Canvas::size() const {
    float f = scaleFactor();
    return Vec2{area_.width, area_.height} / f;
}

void Canvas::place() {
    if (!isRootCanvas())
        return;
    // Has to come before scaleFactor(), which reads area_.
    area_ = layoutArea();
    Transform& t = transform();
    const Rect& area = area_;
    float f = scaleFactor();
    Vec3 centre{area.x + area.width * 0.5f, area.y + area.height * 0.5f, 0.0f};
    Vec3 scale{f, f, 1.0f};
    if (Transform* parent = t.parent()) {
        Vec3 ps = parent->lossyScale();
        // The parent's scale multiplies the local one, so dividing by it leaves f in world space:
        // with f = 0.5 under a parent scaled by 2, 0.25 is written. An axis the parent flattens to
        // zero takes the undivided value.
        scale = {ps.x != 0 ? f / ps.x : f, ps.y != 0 ? f / ps.y : f, ps.z != 0 ? 1.0f / ps.z : 1.0f};
        if (t.position() != centre)
            t.setPosition(centre);
        if (!(t.rotation() == Quat{}))
            t.setRotation(Quat{});
    } else {
        if (t.localPosition() != centre)
            t.setLocalPosition(centre);
        if (!(t.localRotation() == Quat{}))
            t.setLocalRotation(Quat{});
    }
    if (t.localScale() != scale)
        t.setLocalScale(scale);
}

void Canvas::describe(ComponentBuilder<Canvas>& b) {
    registerEnum<ScaleMode>(
        {{ScaleMode::ConstantPixelSize, "ConstantPixelSize"}, {ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}});
    registerEnum<MatchMode>({{MatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                             {MatchMode::Expand, "Expand"},
                             {MatchMode::Shrink, "Shrink"}});
    b.name("Canvas")
        .field("scaleMode", &Canvas::scaleMode_)
        .field("matchMode", &Canvas::matchMode_)
        .field("matchWidthOrHeight", &Canvas::match_)
        .field("referenceResolution", &Canvas::reference_)
        .field("scaleFactor", &Canvas::constantScale_)
        .field("sortingOrder", &Canvas::sortingOrder_);
}

} // namespace jf
