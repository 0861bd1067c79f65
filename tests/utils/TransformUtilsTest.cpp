/*
 * Exercises component searches through a transform hierarchy, float comparison, vector helpers,
 * the chained transform editor and combined renderer bounds. Most tests build a small tree in the
 * fixture's engine, place marker components in it and compare the returned addresses, so they
 * prove which instance was found and not merely that one was. Depth is the recurring theme:
 * searches from a transform count levels below the start, while scene-wide searches count the
 * roots as the first level.
 */
#include "utils/TransformUtils.h"

#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace jf {
namespace {

struct Marker : Component {};
// Derives from Marker so that a search for the base type can be shown to accept a subclass.
struct SpecialMarker : Marker {};
struct Other : Component {};

// A renderer that draws nothing and reports a fixed world box.
struct BoxRenderer : Renderer {
    // Set directly by a test and returned unchanged by bounds(), so the object's own transform has
    // no influence on it.
    Bounds box;
    Bounds bounds() const override { return box; }
    void draw(DrawList&, const Camera&) override {}
};

// Gives each test its own engine, since googletest builds a new fixture per test. Scene-wide
// searches therefore meet only the roots that the test itself created.
class TransformUtilsSearch : public ::testing::Test {
protected:
    Engine engine;

    // Without a parent the object becomes a scene root, which matters to the scene-wide searches.
    GameObject& make(const std::string& name, GameObject* parent = nullptr) {
        return engine.createObject(name, parent ? &parent->transform() : nullptr);
    }
    // A straight chain root -> level1 -> ... -> levelN; returns the deepest object.
    GameObject& chain(GameObject& root, int levels) {
        // Each new object becomes the parent of the next one; with zero levels the root itself is
        // returned.
        GameObject* at = &root;
        for (int i = 1; i <= levels; ++i)
            at = &make("level" + std::to_string(i), at);
        return *at;
    }
};

TEST_F(TransformUtilsSearch, FindTestsTheStartObjectWhateverTheDepth) {
    GameObject& a = make("A");
    Marker& m = a.addComponent<Marker>();
    EXPECT_EQ(TransformUtils::find<Marker>(&a.transform(), 0), &m);
    // Even a negative depth does not stop the start object from being tested; depth only limits
    // the descent into children.
    EXPECT_EQ(TransformUtils::find<Marker>(&a.transform(), -3), &m);
}

TEST_F(TransformUtilsSearch, FindEntersExactlyAsManyLevelsAsTheDepthAllows) {
    struct Case {
        int levelOfMarker;
        int depth;
        bool found;
    };
    // The marker is found exactly when its level is no greater than the depth. For {2, 1}, the
    // root is tested with 1 level left and level1 with 0, so level2 is not entered.
    const Case cases[] = {
        {1, 0, false}, {1, 1, true}, {2, 1, false}, {2, 2, true}, {5, 5, true}, {6, 5, false}, {6, 6, true},
    };
    for (const Case& c : cases) {
        Engine local; // each case builds its own chain
        GameObject& root = local.createObject("root");
        GameObject* at = &root;
        for (int i = 1; i <= c.levelOfMarker; ++i)
            at = &local.createObject("level" + std::to_string(i), &at->transform());
        Marker& m = at->addComponent<Marker>();
        EXPECT_EQ(TransformUtils::find<Marker>(&root.transform(), c.depth), c.found ? &m : nullptr)
            << "marker " << c.levelOfMarker << " levels down, depth " << c.depth;
    }
}

TEST_F(TransformUtilsSearch, FindWithoutDepthReachesFiveLevelsButNotSix) {
    GameObject& root = make("root");
    GameObject& fifth = chain(root, 5);
    Marker& m = fifth.addComponent<Marker>();
    EXPECT_EQ(TransformUtils::find<Marker>(&root.transform()), &m);

    GameObject& root2 = make("root2");
    // The sixth level lies one past the default depth, so this marker must stay unseen.
    chain(root2, 6).addComponent<Marker>();
    EXPECT_EQ(TransformUtils::find<Marker>(&root2.transform()), nullptr);
}

TEST_F(TransformUtilsSearch, FindIsPreOrderSoTheFirstChildsSubtreeWinsOverTheSecondChild) {
    GameObject& a = make("A");
    GameObject& b = make("B", &a);
    GameObject& d = make("D", &b);
    GameObject& c = make("C", &a);
    Marker& onD = d.addComponent<Marker>();
    c.addComponent<Marker>();
    // The visiting order is A, B, D, C. D is deeper than C but comes first, which a breadth-first
    // search would get wrong.
    EXPECT_EQ(TransformUtils::find<Marker>(&a.transform(), 5), &onD);

    Marker& onB = b.addComponent<Marker>();
    // A parent is tested before its children, so the marker added to B now hides the one on D.
    EXPECT_EQ(TransformUtils::find<Marker>(&a.transform(), 5), &onB);
}

TEST_F(TransformUtilsSearch, FindMatchesDerivedTypesAndReturnsTheFirstComponentOfTheObject) {
    GameObject& a = make("A");
    a.addComponent<Other>();
    SpecialMarker& first = a.addComponent<SpecialMarker>();
    a.addComponent<Marker>();
    // The components are examined in the order they were added: Other does not match, and
    // SpecialMarker wins although an exact Marker follows it.
    EXPECT_EQ(TransformUtils::find<Marker>(&a.transform(), 0), &first);
}

TEST_F(TransformUtilsSearch, FindFromNoStartIsNone) {
    // A null start simply yields null here, unlike the search by name and findAll, which throw.
    EXPECT_EQ(TransformUtils::find<Marker>(nullptr, 5), nullptr);
    EXPECT_EQ(TransformUtils::find<Marker>(static_cast<Transform*>(nullptr)), nullptr);
}

TEST_F(TransformUtilsSearch, FindSearchesInactiveObjects) {
    GameObject& a = make("A");
    GameObject& b = make("B", &a);
    Marker& m = b.addComponent<Marker>();
    // Being inactive does not hide an object from this search, whereas getMaxBounds leaves
    // inactive objects out.
    b.setActive(false);
    EXPECT_EQ(TransformUtils::find<Marker>(&a.transform(), 1), &m);
}

TEST_F(TransformUtilsSearch, FindByNameHasNoDepthLimitAndIsCaseSensitive) {
    GameObject& root = make("root");
    // Nine levels put "level" at depth 10 and "Level" at 11, far beyond the default of five that
    // applies to the search without a name.
    GameObject& deep = chain(root, 9);
    GameObject& lower = make("level", &deep);
    // This marker is a decoy: a comparison that ignored case would return it before reaching
    // "Level".
    lower.addComponent<Marker>();
    GameObject& level = make("Level", &lower);
    Marker& m = level.addComponent<Marker>();
    ASSERT_EQ(level.transform().parent()->parent(), &deep.transform());

    EXPECT_EQ(TransformUtils::find<Marker>(&root.transform(), "Level"), &m);
    EXPECT_EQ(TransformUtils::find<Marker>(&root.transform(), "LEVEL"), nullptr);
}

TEST_F(TransformUtilsSearch, FindByNameSkipsAMatchingNameWithoutTheComponentAndLooksBelowIt) {
    GameObject& root = make("root");
    GameObject& namedWithout = make("Level", &root);
    // The name matches but the component does not, so the search must carry on into the children
    // instead of giving up at the first matching name.
    namedWithout.addComponent<Other>();
    GameObject& child = make("Level", &namedWithout);
    Marker& m = child.addComponent<Marker>();
    EXPECT_EQ(TransformUtils::find<Marker>(&root.transform(), "Level"), &m);
}

TEST_F(TransformUtilsSearch, FindByNameFromNoStartIsACallerError) {
    EXPECT_THROW(TransformUtils::find<Marker>(nullptr, "Level"), std::invalid_argument);
}

TEST_F(TransformUtilsSearch, FindAllAddsOneEntryPerObjectInPreOrderAndKeepsWhatWasThere) {
    GameObject& a = make("A");
    GameObject& b = make("B", &a);
    GameObject& d = make("D", &b);
    GameObject& c = make("C", &a);
    Marker& onA = a.addComponent<Marker>();
    a.addComponent<Marker>(); // a second one on the same object is not added
    Marker& onD = d.addComponent<Marker>();
    Marker& onC = c.addComponent<Marker>();

    Other& existingOwner = make("E").addComponent<Other>();
    (void)existingOwner;
    // This object is a separate root outside A's subtree, so it can appear in the result only
    // because the list already held it. The search appends and does not clear.
    Marker& earlier = make("earlier").addComponent<Marker>();
    std::vector<Marker*> out{&earlier};
    TransformUtils::findAll<Marker>(&a.transform(), out);
    EXPECT_EQ(out, (std::vector<Marker*>{&earlier, &onA, &onD, &onC}));
}

TEST_F(TransformUtilsSearch, FindAllStopsAtItsDepth) {
    GameObject& root = make("root");
    Marker& onRoot = root.addComponent<Marker>();
    GameObject& one = chain(root, 1);
    Marker& onOne = one.addComponent<Marker>();
    make("two", &one).addComponent<Marker>();

    std::vector<Marker*> out;
    // Depth 1 covers the start and its direct children; the marker on "two" sits at level 2 and is
    // left out.
    TransformUtils::findAll<Marker>(&root.transform(), out, 1);
    EXPECT_EQ(out, (std::vector<Marker*>{&onRoot, &onOne}));

    std::vector<Marker*> none;
    EXPECT_THROW(TransformUtils::findAll<Marker>(nullptr, none), std::invalid_argument);
}

TEST_F(TransformUtilsSearch, FindAllInSceneWithDepthOneTakesRootsOnlyInRootOrder) {
    GameObject& r1 = make("r1");
    GameObject& r2 = make("r2");
    GameObject& r3 = make("r3");
    Marker& m1 = r1.addComponent<Marker>();
    make("child", &r2).addComponent<Marker>();
    Marker& m3 = r3.addComponent<Marker>();

    std::vector<Marker*> out;
    // Here depth 1 means the roots alone, one level less than findAll reaches with the same
    // number. The marker under r2 is therefore skipped.
    TransformUtils::findAllInScene<Marker>(out, 1);
    EXPECT_EQ(out, (std::vector<Marker*>{&m1, &m3}));
}

TEST_F(TransformUtilsSearch, FindAllInSceneGivesAtMostOneComponentPerRoot) {
    GameObject& r1 = make("r1");
    GameObject& a = make("a", &r1);
    GameObject& b = make("b", &r1);
    Marker& first = a.addComponent<Marker>();
    b.addComponent<Marker>();
    GameObject& r2 = make("r2");
    Marker& second = make("c", &r2).addComponent<Marker>();

    std::vector<Marker*> out;
    // Depth 2 reaches a, b and c, but the search under a root ends at its first hit, so b's marker
    // is dropped in favour of a's.
    TransformUtils::findAllInScene<Marker>(out, 2);
    EXPECT_EQ(out, (std::vector<Marker*>{&first, &second}));
}

TEST_F(TransformUtilsSearch, FindInSceneCountsTheRootsAsTheFirstLevel) {
    make("r1");
    GameObject& r2 = make("r2");
    Marker& m = make("child", &r2).addComponent<Marker>();
    EXPECT_EQ(TransformUtils::findInScene<Marker>(1), nullptr);
    EXPECT_EQ(TransformUtils::findInScene<Marker>(2), &m);

    Marker& onRoot = make("r3").addComponent<Marker>();
    // Depth 0 still tests the roots, just as find tests its start object. The marker under r2
    // comes earlier in the scene but is too deep to count.
    EXPECT_EQ(TransformUtils::findInScene<Marker>(0), &onRoot);
}

TEST(TransformUtilsApproximately, ComparesWithTheThresholdOrRelatively) {
    struct Case {
        float a, b, threshold;
        bool expected;
    };
    const float tiny = std::numeric_limits<float>::denorm_min();
    // A positive threshold is an absolute limit on the difference; zero or a negative one selects
    // the relative comparison. At a magnitude of one million, a difference of 0.5 passes and 2
    // does not. The smallest denormal against 0 needs an absolute floor as well, because a
    // tolerance scaled from so small a value would underflow to zero.
    const Case cases[] = {
        {1.0f, 1.04f, 0.05f, true},
        {1.0f, 1.05f, 0.05f, true}, // the threshold itself still counts (|a-b| rounds to it)
        {1.0f, 1.06f, 0.05f, false},
        {1.0f, 1.01f, 0.0f, false},
        {1.0f, 1.0f, 0.0f, true},
        {1000000.0f, 1000000.5f, 0.0f, true}, // half a millionth of the magnitude
        {1000000.0f, 1000002.0f, -1.0f, false},
        {0.0f, tiny, 0.0f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransformUtils::approximately(c.a, c.b, c.threshold), c.expected)
            << c.a << " vs " << c.b << " threshold " << c.threshold;
}

TEST(TransformUtilsVectors, ConvertAndTurnAQuarter) {
    EXPECT_EQ(TransformUtils::toV3({2, 3}), Vec3(2, 3, 0));
    EXPECT_EQ(TransformUtils::toV2({2, 3, 4}), Vec2(2, 3));
    EXPECT_EQ(TransformUtils::leftPerp({1, 0}), Vec2(-0.0f, 1));
    // A left turn maps (x, y) to (-y, x) and a right turn to (y, -x), so (2, 3) becomes (-3, 2) or
    // (3, -2).
    EXPECT_EQ(TransformUtils::leftPerp({2, 3}), Vec2(-3, 2));
    EXPECT_EQ(TransformUtils::rightPerp({2, 3}), Vec2(3, -2));
}

TEST_F(TransformUtilsSearch, FluentEditorChainsOnWorldPositionAndLocalScale) {
    GameObject& parent = make("parent");
    parent.transform().setPosition({10, 0, 0});
    GameObject& child = make("child", &parent);
    child.transform().setLocalPosition({1, 2, 3});

    // The child starts at world (11, 2, 3). x(4) gives (4, 2, 3), addY(1) gives (4, 3, 3),
    // addX(0.5) gives (4.5, 3, 3) and the last add gives (4.5, 3, 4). With the parent at x = 10,
    // the local x ends at -5.5. scale(2) sets all three local axes and leaves the position alone.
    TransformUtils::set(child.transform()).x(4).addY(1).addX(0.5f).add({0, 0, 1}).scale(2);
    EXPECT_EQ(child.transform().position(), Vec3(4.5f, 3, 4));
    EXPECT_EQ(child.transform().localPosition(), Vec3(-5.5f, 3, 4));
    EXPECT_EQ(child.transform().localScale(), Vec3(2, 2, 2));

    TransformUtils::set(child.transform()).y(-1);
    EXPECT_EQ(child.transform().position(), Vec3(4.5f, -1, 4));
}

TEST_F(TransformUtilsSearch, FluentEditorRefusesADestroyedObject) {
    GameObject& doomed = make("doomed");
    // The editor is held across the destruction on purpose, whereas the other tests use it up
    // within one expression.
    TransformUtils& editor = TransformUtils::set(doomed.transform());
    destroy(doomed);
    engine.frame(1.0f / 60);
    EXPECT_THROW(editor.x(1), std::logic_error);
}

TEST_F(TransformUtilsSearch, MaxBoundsWithoutRenderersIsAZeroBoxAtThePosition) {
    GameObject& a = make("A");
    a.transform().setPosition({1, 2, 3});
    make("child", &a);
    // The child has no renderer either, so nothing widens the starting box, a point at A's
    // position.
    const Bounds b = TransformUtils::getMaxBounds(a.transform());
    EXPECT_EQ(b.center, Vec3(1, 2, 3));
    EXPECT_EQ(b.extents, Vec3(0, 0, 0));
}

TEST_F(TransformUtilsSearch, MaxBoundsGrowsOverActiveRenderersAndKeepsTheOwnPosition) {
    GameObject& a = make("A"); // at the origin
    GameObject& b = make("B", &a);
    GameObject& c = make("C", &b);
    GameObject& hidden = make("Hidden", &a);
    b.addComponent<BoxRenderer>().box = Bounds::fromMinMax({2, 2, 2}, {3, 4, 5});
    c.addComponent<BoxRenderer>().box = Bounds::fromMinMax({-1, 3, 2}, {0, 3, 2});
    hidden.addComponent<BoxRenderer>().box = Bounds::fromMinMax({-50, -50, -50}, {50, 50, 50});
    hidden.setActive(false);
    BoxRenderer& disabled = make("Disabled", &a).addComponent<BoxRenderer>();
    // Only this box reaches z = 7. The expected maximum therefore shows that a disabled renderer
    // still counts while its object is active, unlike the one on the inactive Hidden object.
    disabled.box = Bounds::fromMinMax({0, 0, 0}, {0, 0, 7});
    disabled.setEnabled(false);

    const Bounds result = TransformUtils::getMaxBounds(a.transform());
    // The box starts as a point at A's origin and grows: x = -1 comes from C, while y and z stay
    // at 0 although B and C begin at 2 or more. The maximum takes x = 3 and y = 4 from B.
    EXPECT_EQ(result.min(), Vec3(-1, 0, 0)) << "the origin stays inside";
    EXPECT_EQ(result.max(), Vec3(3, 4, 7));
}

} // namespace
} // namespace jf
