/*
 * Checks an emoji's life from recording its shape at the start of play, through death and
 * fade-out, to its return at a checkpoint or the starting place. The fixture only loads the level,
 * so each test decides when play begins and can look at the frozen state before it. Deaths are
 * triggered either by calling die or by handing a contact to the emoji solver. Timing is counted
 * in frames of 0.02 s, with checks placed just before and just after each expected change.
 */
#include "actors/ActorHarness.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"

#include <cmath>

namespace jf::actors_test {
namespace {

Material& skin(const Emoji& e) {
    return *e.getComponent<SkinnedMeshRenderer>()->material();
}

// Returns the largest distance between points with the same index. It loops over the first list,
// so the second must be at least as long; an empty first list gives 0.
float maxDistance(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
    float worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, (a[i] - b[i]).length());
    return worst;
}

struct EmojiTest : ::testing::Test {
    ActorHarness h;
    void SetUp() override { h.load(); }
};

TEST_F(EmojiTest, RecordsTheStartingShapeInWorldSpaceWhenPlayBegins) {
    EmojiPlayer& p = h.player();
    EXPECT_FALSE(p.enabled());
    EXPECT_FALSE(p.hasRecordedShape());
    h.shift(p, {0.5f, 0.25f, 0.0f}); // frozen bodies may still be placed before play
    h.frames(1);                     // the actor's object follows the body after each step
    // Sampled before play, so the recorded shape is compared with an independent reading of the
    // same particles.
    const std::vector<Vec3> atStart = h.particlePositions(p);
    h.play();

    ASSERT_TRUE(p.hasRecordedShape());
    const auto& recorded = p.getOriginalParticlePositions();
    // Equal sizes plus the key check in the loop prove that the keys are exactly 0 to n - 1.
    ASSERT_EQ(recorded.size(), atStart.size());
    for (int k = 0; k < static_cast<int>(atStart.size()); ++k) {
        ASSERT_TRUE(recorded.count(k)) << k;
        EXPECT_NEAR((recorded.at(k) - atStart[k]).length(), 0.0f, 1e-5f) << k;
    }
    Vec3 centre;
    for (const Vec3& v : atStart)
        centre += v;
    // The original position is expected to be the plain mean of the particles, which includes the
    // shift of 0.5 made before play.
    centre /= static_cast<float>(atStart.size());
    EXPECT_NEAR((p.getOriginalPosition() - centre).length(), 0.0f, 1e-4f);
    EXPECT_NEAR(p.getOriginalPosition().x, 0.5f, 1e-4f);
    EXPECT_EQ(p.particlePhase, 1);
    EXPECT_EQ(h.enemy().particlePhase, 2);
}

TEST_F(EmojiTest, GravityIsHeldAtZeroUntilPlayAndOnlyThePlayersSolverGetsItBack) {
    EmojiPlayer& p = h.player();
    const Vec3 before = ActorHarness::actorOf(p).transform().position();
    // A full second at zero gravity must leave the body where it was.
    h.seconds(1.0f);
    EXPECT_NEAR((ActorHarness::actorOf(p).transform().position() - before).length(), 0.0f, 1e-4f);
    EXPECT_EQ(h.solver().gravity, Vec3());
    h.play();
    EXPECT_NEAR(h.solver().gravity.y, -9.81f, 1e-6f);
    h.seconds(0.3f);
    // Free fall for 0.3 s at 9.81 covers about 0.44 units, so asking for 0.2 leaves a wide margin.
    EXPECT_LT(ActorHarness::actorOf(p).transform().position().y, before.y - 0.2f);
}

// The skin flashes from (1.5, 0, 0) back to white over 0.35 s, fades out over 0.25 s, and the body
// then jumps back in its starting shape: one unit above the checkpoint, or where play began.
TEST_F(EmojiTest, DeathFlashesFadesAndJumpsBackToTheCheckpointOrTheStart) {
    struct Case {
        const char* name;
        bool checkpoint;
        bool destroyCheckpoint;
    };
    for (Case c : {Case{"no checkpoint", false, false}, Case{"checkpoint", true, false},
                   Case{"destroyed checkpoint", true, true}}) {
        // Each case gets its own level, because checkpoints, the material and the recorded state
        // would otherwise carry over.
        ActorHarness run;
        run.load();
        run.play();
        EmojiPlayer& p = run.player();
        // A copy, so the comparison after the jump does not depend on what the emoji does with its
        // own record.
        const auto shape = p.getOriginalParticlePositions();
        Checkpoint& cp = *run.object("Checkpoint").getComponent<Checkpoint>();
        if (c.checkpoint)
            cp.activate(p);
        if (c.destroyCheckpoint) {
            // From here on cp must not be used in this case; the condition further down tests
            // destroyCheckpoint before reading its transform.
            destroy(cp.gameObject());
            run.frames(1);
        }
        run.seconds(0.3f); // falls and moves
        ASSERT_GT(run.meanVelocity(p).length(), 0.5f) << c.name;

        p.die();
        EXPECT_TRUE(p.isRespawning()) << c.name;
        EXPECT_EQ(skin(p).color(), Color(1.5f, 0.0f, 0.0f, 1.0f)) << c.name;
        // The bounds are loose on purpose: a linear blend would give red near 1.24 and green near
        // 0.51 here, but other easing curves pass too.
        run.frames(9); // 0.18 s: half-way back to white
        EXPECT_GT(skin(p).color().r, 1.0f) << c.name;
        EXPECT_LT(skin(p).color().g, 1.0f) << c.name;
        run.frames(9); // 0.36 s: white again, the fade-out begins
        EXPECT_EQ(skin(p).color(), Color::white()) << c.name;
        EXPECT_EQ(skin(p).renderMode(), RenderMode::Fade) << c.name;
        run.frames(2);
        EXPECT_LT(skin(p).color().a, 1.0f) << c.name;
        EXPECT_TRUE(p.isRespawning()) << c.name;
        // The frames since the death now add up to 9 + 9 + 2 + 9 = 29.
        run.frames(9); // 0.58 s: not yet back
        EXPECT_TRUE(p.isRespawning()) << c.name;
        // 0.6 s, and a frame for each tween that a callback starts: jumped back.
        run.frames(4);
        EXPECT_FALSE(p.isRespawning()) << c.name;

        // Stays zero without a usable checkpoint, which means a return to the starting place.
        // Otherwise it moves the original centre to one unit above the checkpoint: a centre at (0,
        // 0, 0) and a checkpoint at (2, 5, 0) give (2, 6, 0).
        Vec3 d;
        if (c.checkpoint && !c.destroyCheckpoint)
            d = cp.transform().position() - p.getOriginalPosition() + Vec3(0, 1, 0);
        // Up to two steps have run since the jump: allow for that much falling from rest.
        const std::vector<Vec3> now = run.particlePositions(p);
        // Two steps of 0.02 s from rest fall about 9.81 x 0.0004 x 3 = 0.012 units, which fits
        // within the tolerance of 0.02.
        for (int k = 0; k < static_cast<int>(now.size()); ++k)
            EXPECT_NEAR((now[k] - (shape.at(k) + d)).length(), 0.0f, 0.02f) << c.name << " particle " << k;
        run.seconds(0.3f);
        EXPECT_EQ(skin(p).color().a, 1.0f) << c.name;
        EXPECT_EQ(skin(p).renderMode(), RenderMode::Opaque) << c.name;
    }
}

TEST_F(EmojiTest, RespawnLeavesTheBodyStandingStillInItsStartingShape) {
    h.play();
    EmojiPlayer& p = h.player();
    h.seconds(0.4f);
    // A clear starting velocity, so that standing still afterwards can only come from the respawn.
    h.setVelocity(p, {3.0f, -2.0f, 0.5f});
    // Run the jump in a fixed step with gravity off, so the velocity read afterwards is the jump's.
    h.solver().gravity = Vec3();
    h.solver().updateParameters();
    h.emojiSolver().onParticleCollision(h.solver(), std::vector{h.contact(p, h.colliderIndex("Border"), 0.0f)});
    // A border death has no flash, only the 0.25 s fade. Twelve frames end at 0.24 s, just before
    // the jump, and two more reach 0.28 s.
    h.seconds(0.24f);
    ASSERT_TRUE(p.isRespawning());
    h.frames(2);
    ASSERT_FALSE(p.isRespawning());
    EXPECT_NEAR(h.meanVelocity(p).length(), 0.0f, 1e-3f);
    EXPECT_LT(maxDistance(h.particlePositions(p),
                          [&] {
                              // Flattens the record into a list. maxDistance pairs entries by
                              // index, so this relies on the record being walked in particle
                              // order.
                              std::vector<Vec3> v;
                              for (auto& [k, pos] : p.getOriginalParticlePositions())
                                  v.push_back(pos);
                              return v;
                          }()),
              1e-3f);
}

TEST_F(EmojiTest, ADeadlyBorderSkipsTheFlashAndTheTrailRestartsShort) {
    h.play();
    EmojiPlayer& p = h.player();
    TrailRenderer& trail = *p.getComponent<TrailRenderer>();
    EXPECT_FLOAT_EQ(trail.time, 0.8f);
    h.emojiSolver().onParticleCollision(h.solver(), std::vector{h.contact(p, h.colliderIndex("Border"), 0.0f)});
    EXPECT_TRUE(p.isRespawning());
    EXPECT_EQ(skin(p).color(), Color::white()); // no flash
    // The trail is emptied at once on death, so it cannot draw a streak from the place of death to
    // the place of return.
    EXPECT_EQ(trail.time, 0.0f);
    EXPECT_EQ(trail.positionCount(), 0);
    h.frames(12); // 0.24 s
    EXPECT_TRUE(p.isRespawning());
    h.frames(2);
    EXPECT_FALSE(p.isRespawning());
    // At 28 frames, or 0.56 s, the trail is back with a time of 0.25 instead of its initial 0.8.
    h.frames(14);
    EXPECT_FLOAT_EQ(trail.time, 0.25f);
}

TEST_F(EmojiTest, InOneStepTheFirstRoutedContactWins) {
    h.play();
    EmojiPlayer& p = h.player();
    const int border = h.colliderIndex("Border"), spike = h.colliderIndex("Spike");
    // Border first: a plain fade, the spike's flash never comes.
    h.emojiSolver().onParticleCollision(h.solver(),
                                        std::vector{h.contact(p, border, 0.0f), h.contact(p, spike, 0.0f, 1)});
    EXPECT_EQ(skin(p).color(), Color::white());
    // Long enough for the border respawn to finish; contacts arriving during a respawn would not
    // start a new one.
    h.seconds(0.6f);
    EXPECT_FALSE(p.isRespawning());
    // Spike first: the flash, and the border's respawn is ignored.
    h.emojiSolver().onParticleCollision(h.solver(),
                                        std::vector{h.contact(p, spike, 0.0f), h.contact(p, border, 0.0f, 1)});
    EXPECT_EQ(skin(p).color(), Color(1.5f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(skin(p).renderMode(), RenderMode::Opaque); // the fade of a border respawn did not start
}

TEST_F(EmojiTest, ContactsBeforeTheStartUpAreIgnored) {
    // Play is deliberately not called, so neither the deadly border nor the harmless floor may
    // react.
    EmojiPlayer& p = h.player();
    h.emojiSolver().onParticleCollision(h.solver(), std::vector{h.contact(p, h.colliderIndex("Border"), 0.0f),
                                                                h.contact(p, h.colliderIndex("Floor"), 0.0f)});
    EXPECT_FALSE(p.isRespawning());
    EXPECT_TRUE(h.object("Floor").getComponent<TouchCounter>()->touchedBy.empty());
}

TEST_F(EmojiTest, ANewerCheckpointWinsEvenBehindTheCurrentOneAndFinishedEmojisIgnoreContacts) {
    h.play();
    EmojiPlayer& p = h.player();
    Checkpoint& first = *h.object("Checkpoint").getComponent<Checkpoint>();
    // Added while the game is running, so it was not part of the level when play began.
    GameObject& other = h.engine->createObject("Checkpoint2", &h.level->transform());
    other.transform().setPosition({2.0f, 5.0f, 0.0f});
    Checkpoint& second = other.addComponent<Checkpoint>();
    first.activate(p);
    EXPECT_EQ(p.getLastActivatedCheckpoint(), &first);
    second.activate(p);
    EXPECT_EQ(p.getLastActivatedCheckpoint(), &second);
    // A checkpoint can be claimed once, so touching the first again must not take the player back
    // to it.
    first.activate(p); // already claimed: nothing
    EXPECT_EQ(p.getLastActivatedCheckpoint(), &second);

    EmojiEnemy& e = h.enemy();
    e.finish();
    // The same spike contact makes an unfinished enemy respawn, so the missing respawn here is due
    // to finish.
    h.emojiSolver().onParticleCollision(h.solver(), std::vector{h.contact(e, h.colliderIndex("Spike"), 0.0f)});
    EXPECT_FALSE(e.isRespawning());
}

} // namespace
} // namespace jf::actors_test
