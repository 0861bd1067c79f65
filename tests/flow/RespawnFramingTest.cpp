#include "actors/Collidable.h"
#include "camera/CameraFollowYWithinHorizontalBounds.h"
#include "flow/FlowHarness.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/softbody/SoftBodyActor.h"

#include <cstdlib>

using namespace jf;
using namespace jf::flow;
namespace fs = std::filesystem;

namespace {

// Level 3 of the game, drawn headless in the 540 x 960 window, one frame per 1/60 s.
class RespawnFramingFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rest of the game's assets beside the harness's scenes, prefabs, sounds and levels.
        for (const fs::directory_entry& e : fs::directory_iterator(test::assetsDir()))
            if (!fs::exists(h.assets / e.path().filename()))
                fs::create_directory_symlink(e.path(), h.assets / e.path().filename());
        h.start();
        PlayerPrefs::setInt("LevelIndex", 3);
        display = Display::create({540, 960, true});
        display->attach(*h.engine);
        h.openGame();
        ASSERT_EQ(h.levelName(), "Level 3");
        h.pressFirstButton(); // start
        frames(30);
        player = h.gm().level()->player();
        ASSERT_NE(player, nullptr);
        camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        rig = camera->getComponent<CameraFollowYWithinHorizontalBounds>();
        ASSERT_NE(rig, nullptr);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            display->pumpEvents(h.engine->input());
            h.engine->frame(1.0f / 60.0f);
            display->present();
        }
    }

    SoftBodyActor& body() const { return *player->getComponent<SoftBodyActor>(); }
    // Mean of the particles: where the jelly is drawn, even before its object follows a teleport.
    Vec3 jelly() const {
        Vec3 sum;
        for (int s : body().solverIndices())
            sum += body().particlePosition(s);
        return sum / static_cast<float>(body().solverIndices().size());
    }
    // Moves the whole body so that its centre is at `to`, without adding velocity.
    void moveJellyTo(Vec3 to) const {
        const Vec3 offset = to - jelly();
        SoftBodyActor& a = body();
        for (int k = 0; k < static_cast<int>(a.solverIndices().size()); ++k)
            a.teleportParticle(k, a.particlePosition(a.solverIndices()[static_cast<size_t>(k)]) + offset);
    }
    Vec3 levelPoint(const std::string& name) const {
        Transform* t = h.gm().level()->transform().find(name);
        if (!t)
            throw std::runtime_error("level 3 has no " + name);
        return t->position();
    }
    float cameraY() const { return camera->transform().position().y; }
    // Height of the jelly in the view: 0 at the bottom edge, 1 at the top.
    float jellyInView() const { return camera->worldToViewportPoint(jelly()).y; }
    // The view's height at the jelly's plane, world units.
    float viewHeight() const {
        const float depth = -camera->transform().position().z;
        return camera->viewportToWorldPoint({0.5f, 1, depth}).y - camera->viewportToWorldPoint({0.5f, 0, depth}).y;
    }
    void capture(const std::string& name) {
        const fs::path path = h.data / name;
        ASSERT_TRUE(display->capturePng(path.string()));
        if (const char* dir = std::getenv("JF_TEST_SHOTS"))
            fs::copy_file(path, fs::path(dir) / name, fs::copy_options::overwrite_existing);
    }

    FlowHarness h{test::assetsDir() / "Levels"};
    std::unique_ptr<Display> display;
    EmojiPlayer* player = nullptr;
    Camera* camera = nullptr;
    CameraFollowYWithinHorizontalBounds* rig = nullptr;
};

// The jelly claims the first checkpoint, drops far below it and dies on a spike strip. The view
// leaves it as the death begins and eases up to the checkpoint during the flash and the fade, so the
// jelly fades in at its usual place in the view, not at the top edge.
TEST_F(RespawnFramingFlowTest, AFarDeathFramesTheCheckpointBeforeTheJellyFadesIn) {
    const Vec3 checkpoint = levelPoint("Checkpoint 1");
    moveJellyTo(checkpoint + Vec3(0, 1.0f, 0));
    frames(60);
    Transform* checkpointTransform = h.gm().level()->transform().find("Checkpoint 1");
    ASSERT_NE(player->getLastActivatedCheckpoint(), nullptr) << "the jelly did not claim the checkpoint";
    ASSERT_EQ(&player->getLastActivatedCheckpoint()->transform(), checkpointTransform);

    // Down to a platform far below, beside the fourth spike strip; the view settles there.
    moveJellyTo(levelPoint("Platform 13") + Vec3(0, 0.7f, 0));
    frames(90);
    ASSERT_FALSE(player->isRespawning());
    const float settledY = cameraY();
    ASSERT_LT(settledY, checkpoint.y - 15.0f);

    // Across onto the spikes beside it: the same height, so the view has nothing to follow.
    moveJellyTo(levelPoint("Spikes 4") + Vec3(0, 0.5f, 0));
    int waited = 0;
    while (!player->isRespawning() && waited++ < 60)
        frames(1);
    ASSERT_TRUE(player->isRespawning()) << "the spikes did not kill the jelly";

    const Vec3 respawnAt = player->respawnPoint();
    EXPECT_NEAR(respawnAt.y, checkpoint.y + 1.0f, 0.05f);
    const float goalY = respawnAt.y + rig->offsetY;
    EXPECT_NEAR(rig->goal().y, goalY, 1e-3) << "the rig is not told where the jelly reappears";
    const float startY = cameraY();
    const float distance = goalY - startY;
    ASSERT_GT(distance, 15.0f);

    std::vector<float> ys{startY};
    while (player->isRespawning() && ys.size() < 120) {
        frames(1);
        ys.push_back(cameraY());
    }
    ASSERT_FALSE(player->isRespawning()) << "the jelly did not respawn";
    const size_t deathFrames = ys.size() - 1;
    EXPECT_NEAR(static_cast<float>(deathFrames) / 60.0f, 0.6f, 0.05f);

    const float maxStep = viewHeight() / 12.0f;
    for (size_t i = 1; i < ys.size(); ++i) {
        EXPECT_GE(ys[i], ys[i - 1] - 1e-4f) << "frame " << i << " of the death moves away from the checkpoint";
        EXPECT_LT(ys[i] - ys[i - 1], maxStep) << "frame " << i << " of the death is a cut";
    }
    EXPECT_GT(ys[deathFrames / 2] - startY, 0.3f * distance); // well on the way during the flash
    EXPECT_NEAR(ys.back(), goalY, 0.02f * distance);

    // The moment it reappears (faded out still, about to fade in) the jelly is in the middle of the view.
    EXPECT_NEAR(jelly().y, respawnAt.y, 0.1f);
    const float reappearsAt = jellyInView();
    EXPECT_GT(reappearsAt, 0.25f);
    EXPECT_LT(reappearsAt, 0.75f);
    capture("respawn_reappears.png");

    // Through the fade-in and after it the view stays put and the jelly stays where it appeared.
    float previous = cameraY();
    for (int i = 0; i < 30; ++i) {
        frames(1);
        EXPECT_LT(std::abs(cameraY() - previous), maxStep) << "frame " << i << " after the respawn";
        previous = cameraY();
        EXPECT_GT(jellyInView(), 0.25f);
        EXPECT_LT(jellyInView(), 0.75f);
        if (i == 9)
            capture("respawn_fading_in.png");
    }
}

} // namespace
