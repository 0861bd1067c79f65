#include "actors/ActorHarness.h"
#include "platform/input/InputScript.h"
#include "platform/render/Display.h"
#include "platform/render/Image.h"

#include <cmath>
#include <sstream>

namespace jf::actors_test {
namespace {

// Scripted drags, read by the player in the fixed steps of 60 frames a second, steer the jelly onto
// the checkpoint pad, then into the spike; it flashes, fades and comes back above the pad. The
// frames are drawn headless, and one mid-play frame is kept as a picture.
TEST(HeadlessCourseTest, ScriptedDragsSteerOntoTheCheckpointIntoTheSpikeAndBack) {
    ActorHarness h;
    std::unique_ptr<Display> display;
    try {
        display = Display::create({540, 960, true});
    } catch (const DisplayError& e) {
        GTEST_SKIP() << e.what();
    }
    display->attach(*h.engine);
    h.camera->transform().setPosition({0, -1, -10});
    h.load("Levels/HeadlessCourse");
    const InputScript script = InputScript::load((actorFixtures() / "Input/HeadlessCourse.txt").string());

    EmojiPlayer& p = h.player();
    Checkpoint& pad = *h.object("CheckpointPad").getComponent<Checkpoint>();
    int checkpointFrame = -1, deathFrame = -1, backFrame = -1;
    Vec3 backAt;
    Image picture;
    Vec3 jellyOnScreen;
    const std::filesystem::path shot = h.data / "course.png";
    for (int frame = 0; frame < 360; ++frame) {
        if (frame == 1)
            h.level->getComponent<Level>()->handlePlayerStarted();
        script.feed(frame, h.engine->input());
        display->pumpEvents(h.engine->input());
        h.engine->frame(1.0f / 60.0f);
        if (frame == 120) {
            ASSERT_TRUE(display->capturePng(shot.string()));
            picture = display->readPixels();
            jellyOnScreen = Camera::main()->worldToScreenPoint(ActorHarness::actorOf(p).bodyCenter());
        }
        display->present();
        if (checkpointFrame < 0 && p.getLastActivatedCheckpoint() == &pad)
            checkpointFrame = frame;
        if (deathFrame < 0 && p.isRespawning())
            deathFrame = frame;
        if (deathFrame >= 0 && backFrame < 0 && !p.isRespawning()) {
            backFrame = frame;
            for (const Vec3& v : h.particlePositions(p))
                backAt += v;
            backAt /= static_cast<float>(h.particlePositions(p).size());
        }
    }
    ASSERT_GE(checkpointFrame, 0) << "never reached the checkpoint pad";
    ASSERT_GT(deathFrame, checkpointFrame) << "never died on the spike";
    ASSERT_GT(backFrame, deathFrame);
    // 0.35 s of flash and 0.25 s of fade, at 60 frames a second, plus a frame per chained tween.
    EXPECT_NEAR(backFrame - deathFrame, 36, 3);
    const Vec3 expected = pad.transform().position() + Vec3(0, 1, 0);
    EXPECT_NEAR(backAt.x, expected.x, 0.1f);
    EXPECT_NEAR(backAt.y, expected.y, 0.1f);

    // The picture shows the jelly: its centre is drawn in the face's colours, not the background's.
    ASSERT_TRUE(std::filesystem::exists(shot));
    ASSERT_FALSE(picture.empty());
    const int x = static_cast<int>(jellyOnScreen.x), y = picture.height - 1 - static_cast<int>(jellyOnScreen.y);
    ASSERT_TRUE(x > 0 && x < picture.width && y > 0 && y < picture.height) << x << "," << y;
    const Color bg = Camera::main()->backgroundColor;
    const std::uint8_t* px = picture.pixel(x, y);
    const float differs =
        std::fabs(px[0] / 255.0f - bg.r) + std::fabs(px[1] / 255.0f - bg.g) + std::fabs(px[2] / 255.0f - bg.b);
    EXPECT_GT(differs, 0.3f) << "pixel " << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
}

} // namespace
} // namespace jf::actors_test
