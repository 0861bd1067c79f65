/*
 * Exercises objects, components, transforms and angle maths against a real engine. The scene tests
 * each build their own Engine, so a scene starts empty and objects from one test can't reach
 * another. References returned by createObject and addComponent point into that engine, which
 * outlives them in the test body. Vectors are compared per component within a tolerance, because
 * placement and rotation go through floating point. Rotations are judged by what they do to a
 * vector, since different angle triples can mean the same turn.
 */
#include "platform/core/Engine.h"
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

using namespace jf;

namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class Marker : public Component {};
class DerivedMarker : public Marker {};

TEST(RefTest, WeakReferenceReadsAsNoneAfterDestroy) {
    Engine engine;
    GameObject& g = engine.createObject("A");
    auto& m = g.addComponent<Marker>();
    Ref<GameObject> objectRef(g);
    Ref<Marker> componentRef(m);
    // Converted to the base type, the reference must still follow the same component and go empty
    // with it.
    Ref<Component> base = componentRef;
    destroy(g);
    // References are checked after a frame, so destruction may finish during that frame.
    engine.frame(0.0f);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(componentRef);
    EXPECT_FALSE(base);
    // wasSet stays true after the target is gone, which tells a lost target from a reference that
    // was not assigned.
    EXPECT_TRUE(componentRef.wasSet());
    EXPECT_EQ(componentRef.get(), nullptr);
}

TEST(GameObjectTest, GetComponentFindsDerivedTypesInOrder) {
    Engine engine;
    GameObject& g = engine.createObject("A");
    auto& first = g.addComponent<DerivedMarker>();
    g.addComponent<Marker>();
    // The derived component was added first, so a lookup by base type must return it and not the
    // exact match added later.
    EXPECT_EQ(g.getComponent<Marker>(), &first);
    std::vector<Marker*> all;
    g.getComponents(all);
    EXPECT_EQ(all.size(), 2u);
}

TEST(GameObjectTest, ObjectsWithoutParentBecomeTheLastRoots) {
    Engine engine;
    engine.createObject("A");
    engine.createObject("B");
    auto roots = engine.activeScene().rootObjects();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[1]->name(), "B");
}

TEST(TransformTest, WorldPlacementComposesThroughParents) {
    Engine engine;
    GameObject& p = engine.createObject("P");
    p.transform().setLocalPosition({10, 0, 0});
    p.transform().setLocalEulerAngles({0, 0, 90});
    p.transform().setLocalScale({2, 2, 2});
    GameObject& c = engine.createObject("C", &p.transform());
    c.transform().setLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1,0,0) doubles to (2,0,0), turns 90 degrees about z
    // to (0,2,0) and moves by (10,0,0) to (10,2,0).
    expectNear(c.transform().position(), {10, 2, 0});
    expectNear(c.transform().inverseTransformPoint({10, 2, 0}), {0, 0, 0});
    c.transform().setPosition({10, 4, 0});
    // The way back: (10,4,0) less the parent's position is (0,4,0), turned back to (4,0,0) and
    // halved to (2,0,0).
    expectNear(c.transform().localPosition(), {2, 0, 0});
    expectNear(c.transform().eulerAngles(), {0, 0, 90}, 1e-3f);
}

TEST(TransformTest, ReparentingKeepsWorldPlacement) {
    Engine engine;
    GameObject& a = engine.createObject("A");
    a.transform().setPosition({5, 5, 0});
    GameObject& b = engine.createObject("B");
    b.transform().setPosition({1, 2, 3});
    b.transform().setParent(&a.transform());
    expectNear(b.transform().position(), {1, 2, 3});
    // The local position is recomputed as (1,2,3) - (5,5,0), so the object doesn't jump.
    expectNear(b.transform().localPosition(), {-4, -3, 3});
    EXPECT_EQ(engine.activeScene().rootCount(), 1);
    b.transform().setParent(nullptr);
    EXPECT_EQ(engine.activeScene().rootCount(), 2);
    expectNear(b.transform().position(), {1, 2, 3});
}

TEST(TransformTest, FindFollowsExactNamePaths) {
    Engine engine;
    GameObject& a = engine.createObject("A");
    GameObject& b = engine.createObject("Panel", &a.transform());
    GameObject& c = engine.createObject("Button", &b.transform());
    EXPECT_EQ(a.transform().find("Panel/Button"), &c.transform());
    EXPECT_EQ(a.transform().find("panel/Button"), nullptr);
}

struct EulerCase {
    Vec3 euler;
    Vec3 input;
    Vec3 expected;
};

class EulerTest : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerTest, EulerAnglesRotateLikeTheEditor) {
    const auto& p = GetParam();
    Quat q = Quat::euler(p.euler);
    expectNear(q * p.input, p.expected);
    // and the angles come back
    Quat back = Quat::euler(q.eulerAngles());
    expectNear(back * p.input, p.expected);
}

// The last case is a partial turn: 30 degrees about x takes z to (0, -sin 30, cos 30).
INSTANTIATE_TEST_SUITE_P(Axes, EulerTest,
                         ::testing::Values(EulerCase{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                                           EulerCase{{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                                           EulerCase{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                                           EulerCase{{30, 0, 0}, {0, 0, 1}, {0, -0.5f, 0.8660254f}}));

TEST(QuatTest, CompoundEulerAnglesSurviveARoundTrip) {
    for (Vec3 e : {Vec3{10, 20, 30}, Vec3{-45, 170, 5}, Vec3{80, -60, 200}}) {
        Quat q = Quat::euler(e);
        Quat back = Quat::euler(q.eulerAngles());
        for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}})
            expectNear(back * v, q * v);
    }
    // z first, then x, then y
    Quat zxy = Quat::euler(0, 90, 0) * Quat::euler(90, 0, 0) * Quat::euler(0, 0, 90);
    // The rightmost factor acts first: (1,2,3) becomes (-2,1,3) about z, (-2,-3,1) about x and
    // (1,-3,2) about y.
    expectNear(Quat::euler(90, 90, 90) * Vec3{1, 2, 3}, zxy * Vec3{1, 2, 3});
}

TEST(MathTest, DeltaAngleIsTheShortestWay) {
    EXPECT_FLOAT_EQ(mathf::deltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(mathf::deltaAngle(10, 350), -20);
    // Both ways round are equally long here, and the tie goes to the positive one.
    EXPECT_FLOAT_EQ(mathf::deltaAngle(0, 180), 180);
}

} // namespace
