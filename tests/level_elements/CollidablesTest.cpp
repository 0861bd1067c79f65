/*
 * Touches level elements with test emojis and checks what each element does and who may claim it.
 * Calls go either through touch(), which reaches every Collidable on the object, or straight to
 * activate(), whose result says whether this call claimed the element. Elements are set up first,
 * then one frame lets them start, and time is advanced with seconds() for fades, delays and turns.
 * Pegs re-arm after early hits, and spikes kill again after being claimed; the other kinds answer
 * one claim. Objects that get destroyed are watched through Ref, which turns null, because a plain
 * pointer would dangle.
 */
#include "level_elements/ButtonCheckpoint.h"
#include "level_elements/Checkpoint.h"
#include "level_elements/DiamondCollidable.h"
#include "level_elements/ElementHarness.h"
#include "level_elements/PinkoCollidable.h"
#include "level_elements/PlatformOpenCollidable.h"
#include "level_elements/RotationCollidable.h"
#include "level_elements/SpikeCollidable.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/MeshRenderer.h"
#include "support/InlineTemplate.h"

#include <functional>
#include <vector>

namespace jf::elements_test {
namespace {

using CollidablesTest = ElementHarness;

TEST_F(CollidablesTest, ACheckpointBecomesTheRespawnPointOfTheFirstEmojiToTouchItAndOnlyOnce) {
    TestPlayer& player = addPlayer();
    TestEnemy& enemy = addEnemy();
    GameObject& element = addElement("Checkpoint", {0, -10, 0});
    auto& checkpoint = element.addComponent<Checkpoint>();
    frames(1);

    touch(player, element);
    EXPECT_TRUE(checkpoint.isActivated());
    EXPECT_EQ(player.getLastActivatedCheckpoint(), &checkpoint);
    EXPECT_EQ(player.checkpointsSet, 1);

    // The claim holds against both the emoji that made it and another one: the player's counter
    // stays at 1 and the enemy gets nothing.
    touch(player, element);
    touch(enemy, element);
    EXPECT_EQ(player.checkpointsSet, 1);
    EXPECT_EQ(enemy.checkpointsSet, 0);
    EXPECT_EQ(enemy.getLastActivatedCheckpoint(), nullptr);
}

TEST_F(CollidablesTest, ACheckpointClaimedByANonPlayerEmojiGivesThePlayerNothing) {
    TestPlayer& player = addPlayer();
    TestEnemy& enemy = addEnemy();
    GameObject& element = addElement("Checkpoint", {0, -10, 0});
    auto& checkpoint = element.addComponent<Checkpoint>();
    frames(1);

    // The order is the point here: the enemy comes first and uses up the claim, so the player's
    // later touch sets no respawn point.
    touch(enemy, element);
    touch(player, element);
    EXPECT_EQ(enemy.getLastActivatedCheckpoint(), &checkpoint);
    EXPECT_EQ(player.getLastActivatedCheckpoint(), nullptr);
}

// Every claimable kind: the first touch by any emoji claims it for all the others.
struct ClaimCase {
    const char* name;
    // Adds the component to the given object and returns a reference to it there; the object keeps
    // ownership.
    std::function<Collidable&(GameObject&)> make;
};

// The harness already is a test fixture, so just the parameter interface is added and not
// TestWithParam, which would bring in a second Test base.
class ClaimsAreShared : public ElementHarness, public ::testing::WithParamInterface<ClaimCase> {};

TEST_P(ClaimsAreShared, TheFirstTouchByAnyEmojiClaimsTheElementForEveryone) {
    TestPlayer& player = addPlayer();
    TestEnemy& enemy = addEnemy();
    GameObject& element = addElement(GetParam().name, {0, -10, 0});
    Collidable& c = GetParam().make(element);
    frames(1);

    EXPECT_FALSE(c.isActivated());
    EXPECT_TRUE(c.activate(enemy));
    EXPECT_TRUE(c.isActivated());
    EXPECT_FALSE(c.activate(player));
    // Even the emoji that holds the claim gets false on a repeat.
    EXPECT_FALSE(c.activate(enemy));
}

// The lambdas spell out their return type because a deduced one would drop the reference and yield
// a component by value, not the one on the object.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, ClaimsAreShared,
    ::testing::Values(
        ClaimCase{"Checkpoint", [](GameObject& g) -> Collidable& { return g.addComponent<Checkpoint>(); }},
        ClaimCase{"Button", [](GameObject& g) -> Collidable& { return g.addComponent<ButtonCheckpoint>(); }},
        ClaimCase{"Peg", [](GameObject& g) -> Collidable& { return g.addComponent<PinkoCollidable>(); }},
        ClaimCase{"Opener",
                  [](GameObject& g) -> Collidable& {
                      auto& c = g.addComponent<PlatformOpenCollidable>();
                      c.delay = 100.0f; // the opening itself is not under test here
                      return c;
                  }},
        ClaimCase{"Turner", [](GameObject& g) -> Collidable& { return g.addComponent<RotationCollidable>(); }}),
    [](const ::testing::TestParamInfo<ClaimCase>& p) { return std::string(p.param.name); });

TEST_F(CollidablesTest, ASpikeKillsOnEveryTouchAndClaimsOnlyTheFirst) {
    TestPlayer& player = addPlayer();
    GameObject& element = addElement("Spike", {0, -10, 0});
    auto& spike = element.addComponent<SpikeCollidable>();
    frames(1);

    // The result and the effect are separate: true here means claimed, and the same call also
    // kills. The next call returns false and still kills.
    EXPECT_TRUE(spike.activate(player));
    EXPECT_TRUE(player.isRespawning());
    // The wait covers the 0.6 s of flash and fade, so the player is alive again before the second
    // touch.
    seconds(1.0f); // 0.35 s flash, 0.25 s fade out, jump back
    EXPECT_EQ(player.respawns, 1);
    EXPECT_FALSE(player.isRespawning());

    EXPECT_FALSE(spike.activate(player));
    EXPECT_TRUE(player.isRespawning());
    seconds(1.0f);
    EXPECT_EQ(player.respawns, 2);
}

TEST_F(CollidablesTest, ASpikeTouchedThroughTheEmojiKillsEveryEmojiThatTouchesIt) {
    TestPlayer& player = addPlayer();
    TestEnemy& enemy = addEnemy();
    GameObject& element = addElement("Spike", {0, -10, 0});
    element.addComponent<SpikeCollidable>();
    frames(1);

    // The enemy's touch comes after the claim has gone to the player, and it must still be fatal.
    touch(player, element);
    touch(enemy, element);
    EXPECT_TRUE(player.isRespawning());
    EXPECT_TRUE(enemy.isRespawning());
}

// Notes whether the checkpoint beside it had been claimed when it ran.
class OrderProbe : public Collidable {
public:
    // The checkpoint on the same object, set before the touch, since activate() reads through it
    // without a check.
    Ref<Checkpoint> watched;
    // Belongs to the test and must outlive the touch. Both probes write to one list, so its order
    // is the order of the calls.
    std::vector<bool>* log = nullptr;
    bool activate(Emoji& emoji) override {
        // Recorded before the base call, so the probe's own claim cannot affect what it sees.
        log->push_back(watched.get()->isActivated());
        return Collidable::activate(emoji);
    }
};

TEST_F(CollidablesTest, OneTouchActivatesEveryCollidableOfTheObjectInComponentOrder) {
    TestPlayer& player = addPlayer();
    GameObject& element = addElement("Checkpoint and spike", {0, -10, 0});
    std::vector<bool> seen;
    // The order of these addComponent calls is what the test measures: probe, checkpoint, spike,
    // probe. Moving one changes the expected list.
    auto& before = element.addComponent<OrderProbe>();
    auto& checkpoint = element.addComponent<Checkpoint>();
    element.addComponent<SpikeCollidable>();
    auto& after = element.addComponent<OrderProbe>();
    before.watched = after.watched = &checkpoint;
    before.log = after.log = &seen;
    frames(1);

    touch(player, element);
    // Two entries also show that each probe ran once: the first before the checkpoint was claimed,
    // the second after.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(player.getLastActivatedCheckpoint(), &checkpoint);
    EXPECT_TRUE(player.isRespawning());

    // The spike's death returns the body to one unit above the checkpoint it claimed in the same touch.
    seconds(1.0f);
    // The checkpoint lies at y = -10, so one unit above it is -9.
    const Vec3 p = player.getComponent<SoftBodyActor>()->bodyCenter();
    EXPECT_NEAR(p.x, 0.0f, 0.05f);
    EXPECT_NEAR(p.y, -9.0f, 0.05f);
}

class ButtonTest : public ElementHarness {
protected:
    // Every piece gets a newly made material, so fading one cannot change another through a shared
    // colour. The blue of 0.9 is checked again after a fade.
    GameObject& addPiece(const std::string& name) {
        GameObject& g = engine.createObject(name, &level->transform());
        g.addComponent<MeshRenderer>().sharedMaterial = std::make_shared<Material>(Color(0.2f, 0.6f, 0.9f, 1.0f));
        return g;
    }
    // Dereferences both renderer and material unchecked, so it suits pieces from addPiece() and
    // not the bare ones made by hand.
    static Material& materialOf(GameObject& g) { return *g.getComponent<MeshRenderer>()->material(); }
};

TEST_F(ButtonTest, HiddenPiecesFadeOutAtLevelStartAndFadeBackInWhenTheButtonIsPressed) {
    TestPlayer& player = addPlayer();
    GameObject& piece = addPiece("Bridge");
    GameObject& element = addElement("Button", {0, -10, 0});
    auto& button = element.addComponent<ButtonCheckpoint>();
    // Has to be set before the first frame, as that is when the button starts hiding its pieces.
    button.dependants = {&piece};
    frames(1);

    EXPECT_EQ(materialOf(piece).renderMode(), RenderMode::Fade);
    // Partway through the fade the piece is still active and half transparent; it is switched off
    // once the fade has ended, which the check after 0.6 s in total shows.
    seconds(0.25f);
    EXPECT_TRUE(piece.activeSelf());
    EXPECT_GT(materialOf(piece).color().a, 0.0f);
    EXPECT_LT(materialOf(piece).color().a, 1.0f);
    seconds(0.35f);
    EXPECT_FALSE(piece.activeSelf());

    touch(player, element);
    // The piece is active at once but starts from alpha 0, so it does not pop in at full strength
    // before the fade.
    EXPECT_TRUE(piece.activeSelf());
    EXPECT_EQ(materialOf(piece).renderMode(), RenderMode::Fade);
    EXPECT_FLOAT_EQ(materialOf(piece).color().a, 0.0f);
    EXPECT_FLOAT_EQ(materialOf(piece).color().b, 0.9f); // the colour itself is kept
    seconds(0.6f);
    EXPECT_FLOAT_EQ(materialOf(piece).color().a, 1.0f);
    // Fade mode is needed just while alpha changes; at full alpha the material goes back to
    // Opaque.
    EXPECT_EQ(materialOf(piece).renderMode(), RenderMode::Opaque);

    // A second press does nothing: no new fade starts.
    touch(player, element);
    EXPECT_FLOAT_EQ(materialOf(piece).color().a, 1.0f);
    EXPECT_EQ(materialOf(piece).renderMode(), RenderMode::Opaque);
}

TEST_F(ButtonTest, APressDuringTheLevelStartFadeLeavesThePieceShown) {
    TestPlayer& player = addPlayer();
    GameObject& piece = addPiece("Bridge");
    GameObject& element = addElement("Button", {0, -10, 0});
    element.addComponent<ButtonCheckpoint>().dependants = {&piece};
    frames(1);
    // Stops inside the fade-out, which at this point has neither finished nor switched the piece
    // off.
    seconds(0.2f);

    touch(player, element);
    // Long enough for both fades to have ended, so a leftover fade-out that still hid the piece
    // would be caught.
    seconds(1.0f);
    EXPECT_TRUE(piece.activeSelf());
    EXPECT_FLOAT_EQ(materialOf(piece).color().a, 1.0f);
}

TEST_F(ButtonTest, APieceWithoutAMaterialIsSkippedAndAPieceWithoutARendererIsAnError) {
    GameObject& bare = engine.createObject("No material", &level->transform());
    bare.addComponent<MeshRenderer>();
    GameObject& after = addPiece("After");
    GameObject& broken = engine.createObject("No renderer", &level->transform());
    GameObject& element = addElement("Button", {0, -10, 0});
    // The order matters: `after` follows the piece without a material, so its fading shows that
    // the skip does not end the loop. The broken piece comes last.
    element.addComponent<ButtonCheckpoint>().dependants = {&bare, &after, &broken};

    LogCapture log;
    frames(1);
    seconds(0.6f);
    EXPECT_TRUE(bare.activeSelf());
    EXPECT_FALSE(after.activeSelf());
    // Exactly one error means that the piece without a material was passed over silently.
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(log.contains("'No renderer' has no MeshRenderer"));
}

TEST_F(CollidablesTest, ADiamondIsCollectedByThePlayerOnly) {
    TestPlayer& player = addPlayer();
    TestEnemy& enemy = addEnemy();
    GameObject& holder = engine.createObject("Diamonds", &level->transform());
    holder.transform().setPosition({1, 1, 0});
    GameObject& element = addElement("Diamond");
    // With false the local values are kept, not the world position. The holder at (1, 1) and the
    // local offset (2, 3) then put the diamond at (3, 4), where the sparkle is expected.
    element.transform().setParent(&holder.transform(), false);
    element.transform().setLocalPosition({2, 3, 0});
    auto& diamond = element.addComponent<DiamondCollidable>();
    diamond.onCollectedEffectPrefab = test::inlinePrefab(R"({"name": "Sparkle"})");
    frames(1);
    EXPECT_EQ(element.getComponent<SoftBodyCollider>()->phase, 2);

    // A refused emoji must not use up the claim, or the player could not collect the diamond
    // afterwards.
    EXPECT_FALSE(diamond.activate(enemy));
    touch(enemy, element);
    frames(1);
    EXPECT_FALSE(diamond.isActivated());
    EXPECT_EQ(enemy.diamonds, 0);
    ASSERT_NE(holder.transform().find("Diamond"), nullptr);

    // Taken while the diamond exists. After the next frame `element` and `diamond` must not be
    // used, and this reference reads null.
    Ref<GameObject> alive(&element);
    EXPECT_TRUE(diamond.activate(player));
    EXPECT_EQ(player.diamonds, 1);
    frames(1);
    EXPECT_EQ(alive.get(), nullptr);
    // The effect is looked up under the holder: it has to outlast the diamond, so it cannot be the
    // diamond's child.
    Transform* sparkle = holder.transform().find("Sparkle");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->position(), Vec3(3, 4, 0));
}

TEST_F(CollidablesTest, ADiamondWithoutASoftBodyColliderIsAnErrorAtStart) {
    // Made with createObject because addElement would supply the SoftBodyCollider whose absence is
    // tested.
    GameObject& g = engine.createObject("Diamond", &level->transform());
    g.addComponent<DiamondCollidable>();
    LogCapture log;
    frames(1);
    EXPECT_TRUE(log.contains("needs a SoftBodyCollider"));
}

class PegTest : public ElementHarness {
protected:
    // Parent of the peg and, after a hit, of the effects, which is where hitEffects() counts them.
    GameObject* holder = nullptr;
    GameObject* element = nullptr;
    PinkoCollidable* peg = nullptr;

    void SetUp() override {
        holder = &engine.createObject("Pegs", &level->transform());
        element = &addElement("Peg");
        element->transform().setParent(&holder->transform(), false);
        // Set after the parent change and in world space, so the peg's place does not depend on
        // the holder.
        element->transform().setPosition({0, -10, 0});
        peg = &element->addComponent<PinkoCollidable>();
        peg->effect = test::inlinePrefab(R"({"name": "Hit"})");
    }
    // Adds 1 for each child named like the effect template, leaving out those already marked for
    // destruction but not yet removed.
    int hitEffects() const {
        int n = 0;
        for (Transform* c : holder->transform().children())
            n += c->gameObject().name() == "Hit" && !c->gameObject().destroyRequested();
        return n;
    }
};

TEST_F(PegTest, AHitSpawnsTheEffectBehindThePegAndASecondTouchWithinTheReArmTimeIsIgnored) {
    TestPlayer& player = addPlayer({0, -8, 0});
    frames(1);

    EXPECT_TRUE(peg->activate(player));
    EXPECT_EQ(peg->getHitCount(), 1);
    ASSERT_EQ(hitEffects(), 1);
    EXPECT_EQ(holder->transform().find("Hit")->position(), Vec3(0, -10, 0.9f));

    // Still inside the re-arm time: the touch returns false, adds no hit and spawns no second
    // effect.
    seconds(0.5f);
    EXPECT_FALSE(peg->activate(player));
    EXPECT_EQ(peg->getHitCount(), 1);
    EXPECT_EQ(hitEffects(), 1);

    seconds(0.3f); // 0.8 s after the first hit: re-armed
    EXPECT_FALSE(peg->isActivated());
    EXPECT_TRUE(peg->activate(player));
    EXPECT_EQ(peg->getHitCount(), 2);
    // Both effects are counted, so the first one is still there 0.8 s after its hit.
    EXPECT_EQ(hitEffects(), 2);
}

TEST_F(PegTest, TheThirdHitPushesTheEmojiAwayAndDropsThePeg) {
    TestPlayer& player = addPlayer({3, -6, 0}); // up and to the right of the peg: (3, 4) away
    frames(1);

    EXPECT_TRUE(peg->activate(player));
    // Each wait lets the peg re-arm; without it the next activate() would return false and the hit
    // count would stay behind.
    seconds(0.8f);
    EXPECT_TRUE(peg->activate(player));
    seconds(0.8f);
    EXPECT_EQ(player.impulseForceToApplyNextFrame, Vec3());

    // Measured from the current positions right before the hit, because the player may have moved
    // during the waits. z is cleared as the push stays in the xy plane.
    Vec3 away = player.transform().position() - element->transform().position();
    away.z = 0.0f;
    EXPECT_TRUE(peg->activate(player));
    EXPECT_EQ(peg->getHitCount(), 3);
    const Vec3 push = player.impulseForceToApplyNextFrame;
    EXPECT_NEAR(push.length(), 1000.0f, 0.1f);
    EXPECT_NEAR(push.x, away.normalized().x * 1000.0f, 0.1f);
    EXPECT_NEAR(push.y, away.normalized().y * 1000.0f, 0.1f);
    // The offset (3, 4) has length 5 and direction (0.6, 0.8), which times 1000 gives (600, 800).
    // The wide tolerance allows for drift since the start, while the checks above use the measured
    // direction.
    EXPECT_NEAR(push.x, 600.0f, 20.0f);
    EXPECT_NEAR(push.y, 800.0f, 20.0f);
    EXPECT_FLOAT_EQ(push.z, 0.0f);

    auto* body = element->getComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    // The forces need a physics step before they show as velocity, and the collider is gone after
    // this frame.
    frames(1);
    EXPECT_EQ(element->getComponent<SoftBodyCollider>(), nullptr);
    // 1000-2000 N along -z for one 0.02 s step on 1 kg: 20 to 40 units/s away from the camera.
    EXPECT_LE(body->velocity().z, -19.0f);
    // The bounds leave one unit of slack on either side of the 20 to 40 range.
    EXPECT_GE(body->velocity().z, -41.0f);
    EXPECT_LT(body->velocity().y, 0.0f);
    EXPECT_GT(body->angularVelocity().x, 0.0f);
    EXPECT_GT(body->angularVelocity().y, 0.0f);

    // Claimed for good: no fourth hit, and the peg is gone 2 s after breaking.
    EXPECT_FALSE(peg->activate(player));
    EXPECT_EQ(peg->getHitCount(), 3);
    Ref<GameObject> alive(element);
    // Together with the frame above this stays below 2 s, so the peg must still exist. The next
    // 0.6 s carry it past that mark.
    seconds(1.5f);
    EXPECT_NE(alive.get(), nullptr);
    seconds(0.6f);
    EXPECT_EQ(alive.get(), nullptr);
}

TEST_F(PegTest, AnEmojiExactlyOnThePegGetsNoPush) {
    TestPlayer& player = addPlayer({0, -10, 0});
    frames(1);
    // The player may not be exactly where it was placed after a frame, so the gap is measured: peg
    // - (peg - player) = player.
    const Vec3 offset = element->transform().position() - player.transform().position();
    element->transform().setPosition(element->transform().position() - offset); // the very same point
    for (int hit = 0; hit < 3; ++hit) {
        EXPECT_TRUE(peg->activate(player));
        // Spaces the hits beyond the re-arm time, so that all three count.
        seconds(0.8f);
    }
    EXPECT_EQ(player.impulseForceToApplyNextFrame, Vec3());
}

TEST_F(CollidablesTest, AnOpeningPlatformLosesItsHingeLimitsAfterTheDelay) {
    TestPlayer& player = addPlayer();
    GameObject& plank = engine.createObject("Plank", &level->transform());
    plank.addComponent<BoxCollider>().size = {3, 0.4f, 1};
    auto& rb = plank.addComponent<RigidBody>();
    auto& hinge = plank.addComponent<HingeJoint>();
    hinge.axis = {0, 0, 1};
    // Limits start on, as their removal is what opening means here.
    hinge.useLimits = true;
    GameObject& element = addElement("Opener", {0, -10, 0});
    auto& opener = element.addComponent<PlatformOpenCollidable>();
    // The opener is given the body; the hinge is found on the body's object.
    opener.rb = &rb;
    opener.delay = 0.5f;
    frames(1);

    touch(player, element);
    // 0.4 s is short of the 0.5 s delay, and the further 0.2 s pass it, so the two checks bracket
    // the moment of opening.
    seconds(0.4f);
    EXPECT_TRUE(hinge.useLimits);
    seconds(0.2f);
    EXPECT_FALSE(hinge.useLimits);

    // Switched back on by hand so that a second opening would be visible. The wait is twice the
    // delay, and the limits stay because the element is already claimed.
    hinge.useLimits = true;
    touch(player, element);
    seconds(1.0f);
    EXPECT_TRUE(hinge.useLimits);
}

TEST_F(CollidablesTest, AnOpeningPlatformWithoutAHingeIsAnErrorWhenItOpens) {
    TestPlayer& player = addPlayer();
    GameObject& plank = engine.createObject("Plank", &level->transform());
    auto& rb = plank.addComponent<RigidBody>();
    GameObject& element = addElement("Opener", {0, -10, 0});
    auto& opener = element.addComponent<PlatformOpenCollidable>();
    opener.rb = &rb;
    opener.delay = 0.1f;
    frames(1);

    // Started after the first frame, because the missing hinge is noticed when the delay runs out
    // and not at start.
    LogCapture log;
    touch(player, element);
    seconds(0.2f);
    EXPECT_TRUE(log.contains("'Plank' has no HingeJoint"));
}

TEST_F(CollidablesTest, ATurningPlatformTurnsTheShortWayToItsTargetOnce) {
    TestPlayer& player = addPlayer();
    GameObject& element = addElement("Turner", {0, -10, 0});
    auto& turner = element.addComponent<RotationCollidable>();
    // Reachable as 270 degrees forwards or 90 backwards; the halfway check tells which way was
    // taken.
    turner.targetAngle = {0, 0, 270};
    turner.duration = 0.5f;
    frames(1);

    touch(player, element);
    seconds(0.2f);
    // From 0 the short way to 270 is a quarter turn backwards, through 315..360.
    const float midway = element.transform().eulerAngles().z;
    EXPECT_GT(midway, 270.0f);
    EXPECT_LT(midway, 360.0f);
    // 0.6 s in total, past the duration of 0.5 s, so the turn has ended at its target.
    seconds(0.4f);
    EXPECT_NEAR(element.transform().eulerAngles().z, 270.0f, 0.01f);

    // A different target makes a second turn detectable: if the touch counted, the angle would
    // leave 270.
    turner.targetAngle = {0, 0, 0};
    touch(player, element);
    seconds(0.6f);
    EXPECT_NEAR(element.transform().eulerAngles().z, 270.0f, 0.01f);
}

} // namespace
} // namespace jf::elements_test
