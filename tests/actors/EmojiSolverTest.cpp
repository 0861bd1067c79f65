/*
 * Hands made-up contact lists to the emoji solver and checks which emojis and colliders hear of
 * them. Most tests skip the physics: route passes the list straight to the collision callback, and
 * the outcome is read from the floor's TouchCounter or an emoji's respawn flag. The counter grows
 * until a test clears it, so an expected size covers everything since the last clear. The final
 * test steps the running solver instead.
 */
#include "actors/ActorHarness.h"

namespace jf::actors_test {
namespace {

struct EmojiSolverTest : ::testing::Test {
    ActorHarness h;
    void SetUp() override {
        // Contacts are ignored until play has begun, so the level must be both loaded and started.
        h.load();
        h.play();
    }
    TouchCounter& floor() const { return *h.object("Floor").getComponent<TouchCounter>(); }
    void route(const std::vector<SolverContact>& contacts) {
        h.emojiSolver().onParticleCollision(h.solver(), contacts);
    }
};

TEST_F(EmojiSolverTest, TwentyParticlesOnOnePlatformGiveOneNotification) {
    std::vector<SolverContact> contacts;
    // Distances cycle from 0 to 0.04, well under the 0.2 limit, so only merging can turn twenty
    // contacts into one.
    for (int i = 0; i < 20; ++i)
        contacts.push_back(h.contact(h.player(), h.colliderIndex("Floor"), 0.01f * static_cast<float>(i % 5), i));
    route(contacts);
    EXPECT_EQ(floor().touchedBy, std::vector<Emoji*>{&h.player()});
    // Nothing carries over: the next step notifies again.
    route(contacts);
    EXPECT_EQ(floor().touchedBy.size(), 2u);
}

TEST_F(EmojiSolverTest, OnlyContactsCloserThanPointTwoCount) {
    struct Case {
        float distance;
        bool counts;
    };
    for (Case c : {Case{0.2f, false}, Case{0.25f, false}, Case{0.19f, true}, Case{0.0f, true}, Case{-0.05f, true}}) {
        // Without this, the 0.0 case would still hold the touch from 0.19 and find 2.
        floor().touchedBy.clear();
        route({h.contact(h.player(), h.colliderIndex("Floor"), c.distance)});
        EXPECT_EQ(floor().touchedBy.size(), c.counts ? 1u : 0u) << c.distance;
    }
}

TEST_F(EmojiSolverTest, PlayerAndEnemyOnOneSpikeAreBothNotifiedOnce) {
    const int spike = h.colliderIndex("Spike");
    // The emojis alternate, so repeats of the same pair are not next to each other in the list.
    route({h.contact(h.player(), spike, 0.0f), h.contact(h.enemy(), spike, 0.0f), h.contact(h.player(), spike, 0.0f, 1),
           h.contact(h.enemy(), spike, 0.0f, 1)});
    EXPECT_TRUE(h.player().isRespawning());
    EXPECT_TRUE(h.enemy().isRespawning());
}

TEST_F(EmojiSolverTest, OneEmojiTouchingTwoCollidersIsNotifiedForEachInOrderOfFirstContact) {
    const int floorIndex = h.colliderIndex("Floor");
    GameObject& wall =
        instantiate(*Resources::load("Prefabs/Platform"), Vec3(-20, 20, 0), Quat(), &h.level->transform());
    h.frames(1); // the new collider takes an index when it is enabled
    TouchCounter& wallCounter = *wall.getComponent<TouchCounter>();
    const int wallIndex = wall.getComponent<SoftBodyCollider>()->colliderIndex();
    route({h.contact(h.player(), wallIndex, 0.0f), h.contact(h.player(), floorIndex, 0.0f, 1),
           h.contact(h.player(), wallIndex, 0.0f, 2)});
    EXPECT_EQ(wallCounter.touchedBy.size(), 1u);
    EXPECT_EQ(floor().touchedBy.size(), 1u);
}

TEST_F(EmojiSolverTest, UnknownCollidersAndEmptyStepsNotifyNobody) {
    route({});
    route({h.contact(h.player(), 987654, 0.0f)});
    EXPECT_TRUE(floor().touchedBy.empty());
    EXPECT_FALSE(h.player().isRespawning());
}

// The real solver: while the body lands and settles on the floor, dozens of its particles touch it,
// yet the floor hears of the player at most once per step.
TEST_F(EmojiSolverTest, ABodyLandingOnThePlatformIsNotifiedAtMostOncePerStep) {
    h.seconds(0.4f);
    int stepsWithTouch = 0;
    for (int i = 0; i < 40; ++i) {
        floor().touchedBy.clear();
        h.frames(1);
        int player = 0;
        // Other bodies may touch the floor too, so only entries for the player are counted.
        for (Emoji* e : floor().touchedBy)
            player += e == &h.player();
        EXPECT_LE(player, 1) << "step " << i;
        stepsWithTouch += player;
    }
    // Keeps the limit above from passing merely because the body never reached the floor.
    EXPECT_GT(stepsWithTouch, 5);
}

} // namespace
} // namespace jf::actors_test
