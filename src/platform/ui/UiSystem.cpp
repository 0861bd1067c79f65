/*
 * Rebuilds the order of canvases and graphics from the scene hierarchy on each query, then walks
 * that one order forwards to draw and backwards to find what a press hits. A press is stored in
 * pressed_ under its pointer id and the matching release takes it out again, so a click needs both
 * calls in that order. Canvases, press targets and the focused field are held as Ref and tested
 * before use, because the object may be gone by then. Pointer handlers and draw calls run inside
 * guardedCall, so one that throws is logged and the rest carry on.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <exception>

namespace jf {

namespace {

// Sibling indices from the root down: orders canvases by their place in the hierarchy. Objects of
// the persistent scene come after those of the active scene.
std::vector<int> hierarchyKey(const GameObject& g, const Engine& engine) {
    // Built from the object upwards, then reversed. Sibling 2 under root 1 of the active scene
    // gives {2, 1, 0}, reversed to {0, 1, 2}; its parent's key {0, 1} is a prefix of that and so
    // sorts before it.
    std::vector<int> key;
    for (const GameObject* o = &g; o; o = o->parentObject())
        key.push_back(o->transform().siblingIndex());
    const GameObject* root = &g;
    while (root->parentObject())
        root = root->parentObject();
    key.push_back(root->scene() == &const_cast<Engine&>(engine).persistentScene() ? 1 : 0);
    std::reverse(key.begin(), key.end());
    return key;
}

// A parent's graphics go in before its children's, so children and later siblings are drawn on
// top. An inactive object cuts off its whole subtree, while a disabled graphic drops out alone.
void collect(GameObject& g, std::vector<Graphic*>& out) {
    if (!g.activeSelf())
        return;
    for (const auto& c : g.components())
        if (auto* graphic = componentCast<Graphic>(c.get()); graphic && graphic->enabled())
            out.push_back(graphic);
    for (Transform* child : g.transform().children())
        collect(child->gameObject(), out);
}

// Parents go before children, so a child's applyLayout() runs once its parent's rectangle has been
// set.
void layoutTree(GameObject& g) {
    if (!g.activeSelf())
        return;
    if (auto* rt = g.getComponent<RectTransform>())
        rt->applyLayout();
    for (Transform* child : g.transform().children())
        layoutTree(child->gameObject());
}

// Catches what derives from std::exception; anything else thrown passes through to the caller.
template <class F> void guardedCall(const char* what, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::error(std::string("UI ") + what + ": " + e.what());
    }
}

} // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
    // Taps and layout go on while the simulation is paused: the pause menu works through them.
    systems_.push_back(engine.addSystem(
        Phase::AfterUpdate, 0,
        [this](float) {
            // Layout comes first so that hit tests use this frame's rectangles.
            layout();
            dispatchPointers(engine_.input());
        },
        true));
    systems_.push_back(engine.addSystem(
        Phase::Late, 1000, [this](float) { layout(); }, true));
    layer_ = engine.service<RenderSystem>().addScreenLayer(100, [this](ScreenDrawList& out) { fill(out); });
}

// The engine drops its systems and services together; nothing to undo here.
UiSystem::~UiSystem() = default;

UiSystem& UiSystem::current() {
    return Engine::current().service<UiSystem>();
}

// Adding a canvas twice keeps one entry, so it is not drawn or hit twice.
void UiSystem::addCanvas(Canvas& canvas) {
    for (const Ref<Canvas>& c : canvases_)
        if (c.get() == &canvas)
            return;
    canvases_.emplace_back(&canvas);
}

// Also sweeps out entries whose canvas no longer exists.
void UiSystem::removeCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

std::vector<Canvas*> UiSystem::canvases() {
    // Must come before the loop below, which uses each canvas pointer without testing it.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
    for (const Ref<Canvas>& r : canvases_) {
        Canvas* c = r.get();
        if (!c->isActiveAndEnabled() || !c->isRootCanvas())
            continue;
        std::vector<int> key = hierarchyKey(c->gameObject(), engine_);
        // The sorting order leads the key, so the hierarchy decides only between equal orders: {5,
        // 0, 1} is drawn after {0, 1, 0} although the latter is in the persistent scene.
        key.insert(key.begin(), c->sortingOrder());
        keyed.emplace_back(std::move(key), c);
    }
    // Compares keys alone; canvases with equal keys stay in the order they were added.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> out;
    for (auto& [k, c] : keyed)
        out.push_back(c);
    return out;
}

std::vector<Graphic*> UiSystem::graphicsInDrawOrder() {
    std::vector<Graphic*> out;
    for (Canvas* c : canvases())
        collect(c->gameObject(), out);
    return out;
}

Graphic* UiSystem::raycast(Vec2 screen) {
    std::vector<Graphic*> graphics = graphicsInDrawOrder();
    // Last drawn is on top, so the first match from the back is the visible one.
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
        if ((*it)->raycastTarget() && (*it)->hit(screen))
            return *it;
    return nullptr;
}

Selectable* UiSystem::selectableAt(Vec2 screen) {
    Graphic* g = raycast(screen);
    if (!g)
        return nullptr;
    // A disabled selectable does not stop the climb; the next ancestor gets its chance. One that
    // is enabled but not interactable is still returned, and release() then withholds the click.
    for (GameObject* o = &g->gameObject(); o; o = o->parentObject())
        if (auto* s = o->getComponent<Selectable>(); s && s->enabled())
            return s;
    return nullptr;
}

void UiSystem::layout() {
    for (Canvas* c : canvases()) {
        c->place();
        layoutTree(c->gameObject());
    }
}

void UiSystem::dispatchPointers(const Input& input) {
    bool fingerDown = false;
    for (const Touch& t : input.touches()) {
        switch (t.phase) {
        case TouchPhase::Began:
            press(t.fingerId, t.position);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            // A tap shorter than a frame went down and up between two frames.
            if (!pressed_.count(t.fingerId))
                press(t.fingerId, t.position);
            // A cancelled touch still gets its pointer-up, but no click.
            release(t.fingerId, t.position, t.phase == TouchPhase::Ended);
            break;
        default:
            break;
        }
        // Set for ended touches too, so the mouse is also ignored in the frame the finger lifts.
        fingerDown = true;
    }
    // Covers a finger that is still held but has no touch entry this frame.
    for (const auto& [id, p] : pressed_)
        if (id != PointerEvent::MOUSE)
            fingerDown = true;
    // The mouse is a pointer of its own only when it is not a copy of a finger.
    if (input.simulateMouseWithTouches || fingerDown)
        return;
    // Down is handled before up, so a press and release within one frame still make a click.
    if (input.getMouseButtonDown(0))
        press(PointerEvent::MOUSE, input.mousePosition());
    if (input.getMouseButtonUp(0))
        release(PointerEvent::MOUSE, input.mousePosition(), true);
}

void UiSystem::press(int pointerId, Vec2 position) {
    Selectable* target = selectableAt(position);
    // Pressing anything but the focused field, empty space included, ends its editing before the
    // new target hears of the press.
    if (InputField* f = focused_.get(); f && static_cast<Selectable*>(f) != target)
        f->deactivateInputField();
    // Stored even without a target: the entry tells dispatchPointers() that this press was already
    // handled, and release() then stops at the empty Ref.
    pressed_[pointerId] = {Ref<Selectable>(target), position};
    if (target) {
        PointerEvent e{pointerId, position, position};
        guardedCall("press", [&] { target->onPointerDown(e); });
    }
}

void UiSystem::release(int pointerId, Vec2 position, bool allowClick) {
    auto it = pressed_.find(pointerId);
    if (it == pressed_.end())
        return;
    // Copied because erasing destroys the entry, and erased before any handler runs so the press
    // is finished even if a handler throws.
    Pressed p = it->second;
    pressed_.erase(it);
    Selectable* target = p.target.get();
    if (!target)
        return;
    PointerEvent e{pointerId, position, p.pressPosition};
    guardedCall("release", [&] { target->onPointerUp(e); });
    // The Ref is tested again, ahead of any use of target, because onPointerUp() may have
    // destroyed the object or disabled it.
    if (allowClick && p.target && target->isActiveAndEnabled() && target->interactable() &&
        selectableAt(position) == target)
        guardedCall("click", [&] { target->onPointerClick(e); });
}

void UiSystem::fill(ScreenDrawList& out) {
    layout();
    for (Graphic* g : graphicsInDrawOrder())
        guardedCall("drawing", [&] { g->draw(out); });
}

// Focusing a field also selects it; clearing the focus with null leaves the selection as it was.
void UiSystem::setFocusedField(InputField* field) {
    focused_ = Ref<InputField>(field);
    if (field)
        selected_ = Ref<Selectable>(field);
}

void UiSystem::setSelected(Selectable* s) {
    selected_ = Ref<Selectable>(s);
}

} // namespace jf
