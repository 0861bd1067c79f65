#pragma once

// The game's own jelly (Prefabs/Emojis/PlayerEmoji) resting on a long flat platform under a camera
// placed as in the Game scene (10 units in front, 60 degree field of view), for measuring how far one
// horizontal drag moves it on the screen, at any frame rate and screen width.

#include "actors/ActorHarness.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <functional>

namespace jf::actors_test {

struct DragResult {
    // Horizontal motion of the jelly's centre on the screen, pixels, from the press to 0.5 s and to
    // 2 s after the finger lifts.
    float halfSecondAfter = 0.0f;
    float twoSecondsAfter = 0.0f;
    // The same, in world units.
    float worldHalfSecondAfter = 0.0f;
    float worldTwoSecondsAfter = 0.0f;
};

// Frame time of frame `i` of a run, seconds.
using FrameTimes = std::function<float(int i)>;

inline FrameTimes everyFrame(float fps) {
    return [fps](int) { return 1.0f / fps; };
}
// Frame times cycling through `pattern`.
inline FrameTimes cycling(std::vector<float> pattern) {
    return [pattern = std::move(pattern)](int i) { return pattern[static_cast<size_t>(i) % pattern.size()]; };
}

struct SteeringRig {
    test::TempDir data;
    std::unique_ptr<Engine> engine;
    GameObject* level = nullptr;
    int width, height;

    explicit SteeringRig(int screenWidth = 540, int screenHeight = 960) : width(screenWidth), height(screenHeight) {
        registerActorTestComponents();
        engine = std::make_unique<Engine>(EngineConfig{test::assetsDir(), data.path()});
        engine->service<RenderSystem>().setScreenSize(width, height);
        tween::init({.recycleTweens = false, .safeMode = true, .logLevel = TweenLogLevel::ErrorsOnly});
        GameObject& camera = engine->createObject("Main Camera");
        camera.transform().setPosition({0, 0, -10});
        Camera& c = camera.addComponent<Camera>();
        c.isMain = true;
        c.fieldOfView = 60.0f;
        auto& rig = camera.addComponent<CameraFollowYWithinHorizontalBounds>();
        rig.SmoothTime = 0.1f;
        rig.boundsWidthAndHeight = {5, 8};

        auto tmpl = std::make_shared<Template>();
        tmpl->resourcePath = "SteeringRig";
        tmpl->file = "SteeringRig.json";
        tmpl->root = nlohmann::json::parse(R"({
          "name": "Level", "components": [{"type": "Level"}],
          "children": [
            {"name": "Solver",
             "components": [{"type": "SoftBodySolver", "gravity": [0, -9.81, 0]}, {"type": "EmojiSolver"}],
             "children": [{"template": "Prefabs/Emojis/PlayerEmoji", "name": "Player", "position": [0, 0, 0]}]},
            {"template": "Prefabs/Elements/PlatformLong", "name": "Floor", "position": [0, -0.9, 0],
             "scale": [4, 1, 1]}
          ]})");
        level = &instantiate(*tmpl);
        frames(everyFrame(50.0f), 1);
        level->getComponent<Level>()->handlePlayerStarted();
        frames(everyFrame(50.0f), 100); // 2 s to land and come to rest
    }

    EmojiPlayer& player() const {
        return *level->transform().find("Solver/Player")->gameObject().getComponent<EmojiPlayer>();
    }
    Vec3 centre() const { return ActorHarness::actorOf(player()).bodyCenter(); }
    bool ready() const { return level->getComponent<Level>()->isReady(); }

    void push(InputEvent::Kind kind, Vec2 at) {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        engine->input().push(e);
    }
    // Runs `n` frames; returns the game time they took.
    float frames(const FrameTimes& times, int n) {
        float t = 0.0f;
        for (int i = 0; i < n; ++i) {
            const float dt = times(frame_++);
            engine->frame(dt);
            t += dt;
        }
        return t;
    }
    // Runs frames until `seconds` of game time have passed.
    void runFor(const FrameTimes& times, float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f;) {
            const float dt = times(frame_++);
            engine->frame(dt);
            t += dt;
        }
    }

    // One drag to the right across `share` of the screen width, at even speed over `seconds`: the
    // press, a move in every frame (to where the finger is at that frame's start), the finger still
    // at the end, and the lift one frame later. The finger starts a fifth of the way in, mid-height.
    DragResult drag(float share, float seconds, const FrameTimes& times) {
        const Vec2 from{0.2f * static_cast<float>(width), 0.5f * static_cast<float>(height)};
        const float length = share * static_cast<float>(width);
        const Vec3 start = centre();
        push(InputEvent::Kind::TouchDown, from);
        float t = frames(times, 1);
        bool atEnd = false;
        while (!atEnd) {
            const float along = std::min(t / seconds, 1.0f);
            atEnd = along >= 1.0f;
            push(InputEvent::Kind::TouchMove, from + Vec2(length * along, 0.0f));
            t += frames(times, 1);
        }
        push(InputEvent::Kind::TouchUp, from + Vec2(length, 0.0f));
        frames(times, 1);
        return measureFrom(start, times);
    }
    // The stop gesture: a drag to the right across `share` of the width over `seconds`, then back by
    // `backShare` over 0.1 s, the finger held still there. Returns how far the jelly goes on the
    // screen from the end of the back move to 0.5 s and to 2 s later, pixels.
    DragResult dragAndCatch(float share, float seconds, float backShare, const FrameTimes& times) {
        const Vec2 from{0.2f * static_cast<float>(width), 0.5f * static_cast<float>(height)};
        const float length = share * static_cast<float>(width), back = backShare * static_cast<float>(width);
        push(InputEvent::Kind::TouchDown, from);
        float t = frames(times, 1);
        const float total = seconds + 0.1f;
        for (bool atEnd = false; !atEnd;) {
            atEnd = t >= total;
            const float x = t < seconds ? length * t / seconds : length - back * std::min((t - seconds) / 0.1f, 1.0f);
            push(InputEvent::Kind::TouchMove, from + Vec2(x, 0.0f));
            t += frames(times, 1);
        }
        const DragResult r = measureFrom(centre(), times);
        push(InputEvent::Kind::TouchUp, from + Vec2(length - back, 0.0f));
        frames(times, 1);
        return r;
    }
    // How far the jelly has gone from `origin` 0.5 s and 2 s from now, in world units and screen pixels.
    DragResult measureFrom(Vec3 origin, const FrameTimes& times) {
        DragResult r;
        runFor(times, 0.5f);
        r.worldHalfSecondAfter = centre().x - origin.x;
        r.halfSecondAfter = onScreen(origin, centre());
        runFor(times, 1.5f);
        r.worldTwoSecondsAfter = centre().x - origin.x;
        r.twoSecondsAfter = onScreen(origin, centre());
        return r;
    }
    static float onScreen(Vec3 from, Vec3 to) {
        const Camera* c = Camera::main();
        return c->worldToScreenPoint(to).x - c->worldToScreenPoint(from).x;
    }

private:
    int frame_ = 0;
};

} // namespace jf::actors_test
