#pragma once

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <string>

namespace jf::test {

// A headless engine with one canvas, and helpers to add elements to it by rectangle.
struct UiTestScene {
    explicit UiTestScene(int width = 540, int height = 960) {
        engine.service<RenderSystem>().setScreenSize(width, height);
        GameObject& g = engine.createObject("Canvas");
        canvas = &g.addComponent<Canvas>();
    }

    // A child of `parent` (the canvas when none) with a fixed-size rectangle: centre anchors, pivot
    // in the middle, `centre` relative to the parent's centre, in canvas units.
    template <class T> T& add(const std::string& name, Vec2 centre, Vec2 size, Transform* parent = nullptr) {
        GameObject& g = engine.createObject(name, parent ? parent : &canvas->transform());
        RectTransform& rt = g.addComponent<RectTransform>();
        rt.setSizeDelta(size);
        rt.setAnchoredPosition(centre);
        return g.addComponent<T>();
    }

    void frame() { engine.frame(1.0f / 60); }

    Engine engine;
    Canvas* canvas = nullptr;
};

} // namespace jf::test
