/*
 * Checks what happens when emojis reach a finish: each is marked finished, and the glasses below
 * the finish take on phases that depend on who arrived and in what order. Tests build the finish
 * and its glasses first, then run one frame, after which the finish knows its glasses, and only
 * then send emojis in. Most call activate directly; one goes through the emoji's contact handling
 * to cover repeated touches.
 */
#include "level_elements/ElementHarness.h"
#include "level_elements/FinishCheckpoint.h"
#include "level_elements/ParticleGlass.h"

#include <vector>

namespace jf::elements_test {
namespace {

class FinishTest : public ElementHarness {
protected:
    GameObject* finishObject = nullptr;
    FinishCheckpoint* finish = nullptr;

    GameObject& makeFinish() {
        finishObject = &addElement("Finish", {0, -50, 0});
        finish = &finishObject->addComponent<FinishCheckpoint>();
        return *finishObject;
    }
    // A glass below `parent` with a box to catch emojis and, unless told otherwise, no collider of its own.
    ParticleGlass& addGlass(const std::string& name, GameObject& parent, std::vector<int> preset = {}) {
        GameObject& g = engine.createObject(name, &parent.transform());
        g.addComponent<BoxCollider>();
        auto& glass = g.addComponent<ParticleGlass>();
        // Set before the first frame, so a preset glass starts out visible with a matching
        // collider even if nobody finishes.
        glass.activeParticlePhases = std::move(preset);
        return glass;
    }
};

// One row of the glass table: who finishes, in order ('P' the player, 'E' a non-player emoji, a digit an
// emoji of that phase), what a glass then holds and how it stands.
struct GlassCase {
    const char* name;
    std::vector<int> preset;
    std::string finishers;
    std::vector<int> holds;
    bool visible;
    int colliderPhase; // -1: no collider
};

class GlassPhases : public FinishTest, public ::testing::WithParamInterface<GlassCase> {};

// In the table a player adds 2 and a non-player adds 1, and an arrival that leaves both kinds
// present also adds 0. So "PEE" grows from {2} to {2, 1, 0} to {2, 1, 0, 1, 0}: entries are
// appended and duplicates stay. A glass shows once its list has an entry, and its collider takes
// the smallest one, as {3, 2} gives 2.
TEST_P(GlassPhases, EveryGlassHoldsThePhasesOppositeToTheEmojisThatFinished) {
    const GlassCase& c = GetParam();
    TestPlayer& player = addPlayer();
    TestEnemy& enemy = addEnemy();
    TestEnemy& odd = addEmoji<TestEnemy>("Odd", {0, 20, 0});
    GameObject& f = makeFinish();
    ParticleGlass& left = addGlass("Left", f, c.preset);
    // Puts the second glass one level deeper, so the finish has to search all its descendants and
    // not just direct children.
    GameObject& shelf = engine.createObject("Shelf", &f.transform());
    ParticleGlass& right = addGlass("Right", shelf, c.preset);
    frames(1);
    ASSERT_EQ(finish->getGlasses().size(), 2u);

    for (char who : c.finishers) {
        Emoji* e = who == 'P' ? static_cast<Emoji*>(&player) : who == 'E' ? static_cast<Emoji*>(&enemy) : &odd;
        // The digit becomes the phase just before this emoji finishes, so '3' sets phase 3.
        if (e == &odd)
            odd.particlePhase = who - '0';
        // Must hold for later arrivals too: a finish that is already activated still accepts
        // another emoji.
        EXPECT_TRUE(finish->activate(*e));
        EXPECT_TRUE(e->isFinished());
    }
    for (ParticleGlass* g : {&left, &right}) {
        SCOPED_TRACE(g->gameObject().name());
        EXPECT_EQ(g->activeParticlePhases, c.holds);
        EXPECT_EQ(g->gameObject().activeSelf(), c.visible);
        auto* collider = g->getComponent<SoftBodyCollider>();
        if (c.colliderPhase < 0) {
            EXPECT_EQ(collider, nullptr);
        } else {
            ASSERT_NE(collider, nullptr);
            EXPECT_EQ(collider->phase, c.colliderPhase);
            // The thickness of a collider the glass had to create itself, since addGlass attaches
            // none.
            EXPECT_FLOAT_EQ(collider->thickness, 0.2f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GlassPhases,
                         ::testing::Values(GlassCase{"Untouched", {}, "", {}, false, -1},
                                           GlassCase{"PlayerFinishes", {}, "P", {2}, true, 2},
                                           GlassCase{"ThenANonPlayer", {}, "PE", {2, 1, 0}, true, 0},
                                           GlassCase{"NonPlayerFirst", {}, "E", {1}, true, 1},
                                           GlassCase{"NonPlayerThenPlayer", {}, "EP", {1, 2, 0}, true, 0},
                                           GlassCase{"BothKindsKeepAddingZero", {}, "PEE", {2, 1, 0, 1, 0}, true, 0},
                                           GlassCase{"AnOtherPhaseIsRecordedUnchanged", {}, "3", {3}, true, 3},
                                           GlassCase{"PresetInTheTemplate", {3}, "", {3}, true, 3},
                                           GlassCase{"PresetThenPlayer", {3}, "P", {3, 2}, true, 2}),
                         [](const ::testing::TestParamInfo<GlassCase>& p) { return std::string(p.param.name); });

TEST_F(FinishTest, AGlassThatBringsItsOwnColliderKeepsItsThickness) {
    TestPlayer& player = addPlayer();
    GameObject& f = makeFinish();
    ParticleGlass& glass = addGlass("Glass", f);
    // Added before the first frame, so the glass already has a collider when the finish changes
    // its phase.
    glass.gameObject().addComponent<SoftBodyCollider>().thickness = 0.5f;
    frames(1);

    finish->activate(player);
    // Gathers all colliders on the glass, because a lookup of a single one would not reveal a
    // second collider added beside the original.
    std::vector<SoftBodyCollider*> colliders;
    glass.gameObject().getComponents(colliders);
    ASSERT_EQ(colliders.size(), 1u);
    EXPECT_FLOAT_EQ(colliders[0]->thickness, 0.5f);
    // The existing collider keeps its thickness but still takes the phase, here the 2 that a
    // player adds.
    EXPECT_EQ(colliders[0]->phase, 2);
}

TEST_F(FinishTest, TouchingTheFinishFinishesTheEmojiAndIgnoresItsLaterContacts) {
    TestPlayer& player = addPlayer();
    GameObject& f = makeFinish();
    addGlass("Glass", f);
    frames(1);

    touch(player, f);
    touch(player, f);
    EXPECT_TRUE(player.isFinished());
    // Counts calls to finish(), so the second touch has to be dropped before it gets that far.
    EXPECT_EQ(player.finishes, 1);
    EXPECT_TRUE(finish->isActivated());
}

TEST_F(FinishTest, AFinishWithoutGlassesStillFinishesEveryEmoji) {
    TestPlayer& player = addPlayer();
    TestEnemy& enemy = addEnemy();
    makeFinish();
    frames(1);

    EXPECT_TRUE(finish->activate(enemy));
    EXPECT_TRUE(finish->activate(player));
    EXPECT_EQ(enemy.finishes, 1);
    EXPECT_EQ(player.finishes, 1);
}

TEST(ParticleGlass, TheLowestPhaseIsTenForAnEmptyListAndTheSmallestEntryOtherwise) {
    // Built without an engine or game object, which works because the result here depends only on
    // the list. The search is capped at 10: {12} still gives 10, while {4, 2, 7} gives 2.
    ParticleGlass glass;
    EXPECT_EQ(glass.getLowestPhase(), 10);
    glass.activeParticlePhases = {12};
    EXPECT_EQ(glass.getLowestPhase(), 10);
    glass.activeParticlePhases = {4, 2, 7};
    EXPECT_EQ(glass.getLowestPhase(), 2);
}

} // namespace
} // namespace jf::elements_test
