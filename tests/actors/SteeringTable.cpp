// How far one drag moves the game's jelly on a 540 x 960 screen: drag length and duration against
// the jelly's motion on the screen by 0.5 s and 2 s after the finger lifts (not a test; prints a
// table). Usage: steering_table [frames a second, default 60] [ratio cap brake [friction [damping]]]
// where ratio, cap and brake replace the prefab's accelerationControlRatio, maxMovementForce and
// brakeShare, to try values before writing them into the prefab, and friction the floor's friction
// (against the jelly's 0.4 the two combine as sqrt(a * b), so a floor of f acts as a jelly of f on
// the game's 0.4 platforms) and damping the prefab's steeringDamping (1/s).
#include "actors/SteeringRig.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    using namespace jf::actors_test;
    const float fps = argc > 1 ? std::strtof(argv[1], nullptr) : 60.0f;
    if (!(fps > 0.0f && fps <= 1000.0f)) {
        std::fprintf(stderr, "frames a second must be in (0, 1000]\n");
        return 2;
    }
    const bool tryValues = argc > 4;
    const float ratio = tryValues ? std::strtof(argv[2], nullptr) : 0.0f;
    const float cap = tryValues ? std::strtof(argv[3], nullptr) : 0.0f;
    const float brake = tryValues ? std::strtof(argv[4], nullptr) : 0.0f;
    const float friction = argc > 5 ? std::strtof(argv[5], nullptr) : -1.0f;
    const float damping = argc > 6 ? std::strtof(argv[6], nullptr) : -1.0f;
    std::printf("| drag px | seconds | finger px/s | moved by +0.5 s | moved by +2 s |\n");
    std::printf("|---:|---:|---:|---:|---:|\n");
    for (float length : {50.0f, 150.0f, 300.0f}) {
        for (float seconds : {0.1f, 0.3f, 1.0f}) {
            SteeringRig rig;
            if (!rig.ready()) {
                std::fprintf(stderr, "the rig's level did not start\n");
                return 1;
            }
            if (tryValues) {
                rig.player().accelerationControlRatio = ratio;
                rig.player().maxMovementForce = cap;
                rig.player().brakeShare = brake;
            }
            if (friction >= 0.0f)
                rig.level->transform().find("Floor")->gameObject().getComponent<jf::SoftBodyCollider>()->friction =
                    friction;
            if (damping >= 0.0f)
                rig.player().steeringDamping = damping;
            if (std::getenv("JF_STEERING_DEBUG"))
                std::fprintf(stderr, "rest at %.3f %.3f\n", rig.centre().x, rig.centre().y);
            const DragResult r = rig.drag(length / 540.0f, seconds, everyFrame(fps));
            std::printf("| %.0f | %.1f | %.0f | %.0f | %.0f |\n", length, seconds, length / seconds, r.halfSecondAfter,
                        r.twoSecondsAfter);
        }
    }
    std::printf("\nThe stop gesture: a drag to the right, then 20 px back in 0.1 s and the finger held there;\n"
                "how far the jelly goes on from the end of the back move.\n\n");
    std::printf("| drag px | seconds | goes on by +0.5 s | by +2 s |\n|---:|---:|---:|---:|\n");
    for (float length : {150.0f, 300.0f}) {
        for (float seconds : {0.3f, 1.0f}) {
            SteeringRig rig;
            if (tryValues) {
                rig.player().accelerationControlRatio = ratio;
                rig.player().maxMovementForce = cap;
                rig.player().brakeShare = brake;
            }
            if (damping >= 0.0f)
                rig.player().steeringDamping = damping;
            const DragResult r = rig.dragAndCatch(length / 540.0f, seconds, 20.0f / 540.0f, everyFrame(fps));
            std::printf("| %.0f | %.1f | %.0f | %.0f |\n", length, seconds, r.halfSecondAfter, r.twoSecondsAfter);
        }
    }
    std::printf("\nA throw straight up at 20 units/s with the finger held down: the top fall speed before it lands\n"
                "(units/s) with the prefab's steering damping and with none.\n\n");
    for (bool damped : {true, false}) {
        SteeringRig rig;
        if (!damped)
            rig.player().steeringDamping = 0.0f;
        rig.push(jf::InputEvent::Kind::TouchDown, {100, 480});
        rig.frames(everyFrame(fps), 1);
        ActorHarness::actorOf(rig.player()).addForce({0, 20, 0}, jf::ForceMode::VelocityChange);
        float top = 0.0f, last = rig.centre().y;
        for (int i = 0; i < static_cast<int>(6.0f * fps); ++i) {
            const float dt = 1.0f / fps;
            rig.frames(everyFrame(fps), 1);
            top = std::max(top, (last - rig.centre().y) / dt);
            last = rig.centre().y;
        }
        std::printf("%s: %.2f\n", damped ? "damped" : "undamped", top);
    }
    return 0;
}
