/*
 * Builds walls in a small level and checks where each piece lands, how it is turned and how long
 * it is. Walls come from three sources: a chain of Obstacle markers, a Border along a path, and
 * GeneratePathColliders along a path. The tests set up components first, run one frame so that the
 * pieces get built, then read the children back as plain values. Prefabs and points must therefore
 * be in place before that frame. Setup mistakes show up as logged errors, so a LogCapture has to
 * exist before the frame runs.
 */
#include "actors/BorderShape.h"
#include "level_elements/Border.h"
#include "level_elements/ElementHarness.h"
#include "level_elements/GeneratePathColliders.h"
#include "level_elements/Obstacle.h"
#include "level_elements/ObstacleBorderGenerator.h"
#include "platform/content/Template.h"
#include "platform/core/Log.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "support/InlineTemplate.h"

#include <cmath>
#include <vector>

namespace jf::elements_test {
namespace {

// A built piece as the tests read it: centre, turn about z (degrees in (-180, 180]), box size.
struct Piece {
    Vec3 center;
    float angle;
    // x is the length along the wall; y and z come from the template.
    Vec3 size;
};

// Folds the upper half of the 0 to 360 range down: 270 becomes -90, while 180 stays 180.
float signedZ(const Transform& t) {
    float z = t.eulerAngles().z;
    return z > 180.0f ? z - 360.0f : z;
}

class BordersTest : public ElementHarness {
protected:
    // The y and z sizes differ from each other and from 1, so a test can tell that building a
    // piece replaces x and leaves the other two alone.
    Prefab box = test::inlinePrefab(R"({"name": "Piece", "components": [
        {"type": "BoxCollider", "size": [1, 0.5, 2]}, {"type": "BorderShape"}]})");
    Prefab line = test::inlinePrefab(R"({"name": "Line", "components": [{"type": "LineRenderer"}]})");

    // Keeps the builder's child order, which the tests index into. Children without a BoxCollider,
    // such as drawn lines, are skipped.
    static std::vector<Piece> pieces(const GameObject& builder) {
        std::vector<Piece> out;
        for (Transform* c : builder.transform().children())
            if (auto* b = c->gameObject().getComponent<BoxCollider>())
                out.push_back({c->position(), signedZ(*c), b->size});
        return out;
    }
    static std::vector<std::vector<Vec3>> lines(const GameObject& builder) {
        std::vector<std::vector<Vec3>> out;
        for (Transform* c : builder.transform().children())
            if (auto* l = c->gameObject().getComponent<LineRenderer>())
                out.push_back(l->positions);
        return out;
    }
    // A failure here is reported at these lines and not at the caller's, which is why loops set
    // SCOPED_TRACE first.
    static void expectNear(Vec3 actual, Vec3 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }

    // A chain of markers under one parent, with the generator beside them.
    GameObject& obstacleChain(const std::vector<Vec2>& at) {
        // Markers and generator share this parent because the generator looks for its markers
        // under its own parent. Each call makes a new parent, so several chains can stand in one
        // level without mixing.
        GameObject& holder = engine.createObject("Walls", &level->transform());
        for (size_t i = 0; i < at.size(); ++i) {
            GameObject& m = engine.createObject("Obstacle " + std::to_string(i), &holder.transform());
            m.transform().setPosition({at[i].x, at[i].y, 3.0f}); // z is dropped
            m.addComponent<Obstacle>();
        }
        GameObject& g = engine.createObject("Generator", &holder.transform());
        // Nothing is built yet: the caller can still change the prefabs before it runs a frame.
        auto& gen = g.addComponent<ObstacleBorderGenerator>();
        gen.borderCubeColliderPrefab = box;
        gen.borderLineRendererPrefab = line;
        return g;
    }
};

TEST_F(BordersTest, TwoObstaclesGetTwoWallsFiveUnitsAwayThatRunFiveUnitsPastBothEnds) {
    GameObject& gen = obstacleChain({{0, 0}, {10, 0}});
    frames(1);

    const std::vector<Piece> built = pieces(gen);
    // Two markers plus one added point beyond each end give four chain points, so three segments,
    // with a piece on both sides of each: 3 * 2 = 6.
    ASSERT_EQ(built.size(), 6u);
    // Left and right alternate: left piece j, then right piece j.
    const Vec3 centers[] = {{-2.5f, 5, 0}, {-2.5f, -5, 0}, {5, 5, 0}, {5, -5, 0}, {12.5f, 5, 0}, {12.5f, -5, 0}};
    // The outer segments are the five-unit overruns and the middle one spans the markers. The
    // first runs from x = -5 to 0, hence its length of 5 and centre at -2.5.
    const float lengths[] = {5, 5, 10, 10, 5, 5};
    for (size_t i = 0; i < built.size(); ++i) {
        SCOPED_TRACE(i);
        expectNear(built[i].center, centers[i]);
        EXPECT_NEAR(built[i].angle, 0.0f, 1e-3f);
        EXPECT_NEAR(built[i].size.x, lengths[i], 1e-4f);
        EXPECT_FLOAT_EQ(built[i].size.y, 0.5f); // y and z as the template has them
        EXPECT_FLOAT_EQ(built[i].size.z, 2.0f);
    }
    // Lines alternate sides like the pieces, so indices 0 and 1 are the left and right of the
    // first segment, 4 and 5 those of the last.
    const auto drawn = lines(gen);
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_EQ(drawn[0], (std::vector<Vec3>{{-5, 5, 0}, {0, 5, 0}}));
    EXPECT_EQ(drawn[1], (std::vector<Vec3>{{-5, -5, 0}, {0, -5, 0}}));
    EXPECT_EQ(drawn[4], (std::vector<Vec3>{{10, 5, 0}, {15, 5, 0}}));
    EXPECT_EQ(drawn[5], (std::vector<Vec3>{{10, -5, 0}, {15, -5, 0}}));
}

TEST_F(BordersTest, AtAnInnerMarkerTheWallsArePerpendicularToTheChordThroughItsNeighbours) {
    const auto walls = ObstacleBorderGenerator::computeWalls({{0, 0}, {10, 0}, {10, 10}});
    // The chain has an extra point at each end, so marker i sits at index i + 1 and the corner
    // (10, 0) is index 2.
    ASSERT_EQ(walls.chain.size(), 5u);
    EXPECT_EQ(walls.chain.front(), Vec2(-5, 0));
    EXPECT_EQ(walls.chain.back(), Vec2(10, 15));
    // The corner's neighbours are (0, 0) and (10, 10). The left normal of that chord is (-1, 1) /
    // sqrt(2), and five units along it are about (-3.54, 3.54), which puts the left wall point
    // near (6.46, 3.54).
    const float s = 5.0f / std::sqrt(2.0f);
    EXPECT_NEAR(walls.left[2].x, 10 - s, 1e-4f);
    EXPECT_NEAR(walls.left[2].y, s, 1e-4f);
    EXPECT_NEAR(walls.right[2].x, 10 + s, 1e-4f);
    EXPECT_NEAR(walls.right[2].y, -s, 1e-4f);
    // The last point's offset follows the final segment, going up: left is -x.
    EXPECT_EQ(walls.left[4], Vec2(5, 15));
    EXPECT_EQ(walls.right[4], Vec2(15, 15));

    GameObject& gen = obstacleChain({{0, 0}, {10, 0}, {10, 10}});
    frames(1);
    const auto built = pieces(gen);
    // Five chain points make four segments with two pieces each.
    ASSERT_EQ(built.size(), 8u);
    // Left piece j is at index 2 * j, so index 2 is the left piece between wall points 1 and 2.
    const Vec2 a = walls.left[1], b = walls.left[2];
    expectNear(built[2].center, {(a.x + b.x) / 2, (a.y + b.y) / 2, 0});
    EXPECT_NEAR(built[2].size.x, Vec2::distance(a, b), 1e-4f);
}

// The angle follows the order of the markers: the same vertical line gives 90 when walked upwards
// and -90 when walked downwards.
TEST_F(BordersTest, AVerticalSegmentTurnsItsPiecesAQuarterTurnUpOrDown) {
    GameObject& up = obstacleChain({{0, 0}, {0, 10}});
    GameObject& down = obstacleChain({{20, 10}, {20, 0}});
    frames(1);
    for (const Piece& p : pieces(up))
        EXPECT_NEAR(p.angle, 90.0f, 1e-3f);
    for (const Piece& p : pieces(down))
        EXPECT_NEAR(p.angle, -90.0f, 1e-3f);
}

TEST_F(BordersTest, OneObstacleIsAnErrorAndBuildsNothing) {
    GameObject& gen = obstacleChain({{0, 0}});
    LogCapture log;
    frames(1);
    EXPECT_TRUE(log.contains("needs at least two Obstacle markers under its parent, found 1"));
    EXPECT_TRUE(gen.transform().children().empty());
    // Called directly, the computation throws on an empty list; through the component, too few
    // markers end up as a logged error.
    EXPECT_THROW(ObstacleBorderGenerator::computeWalls({}), std::out_of_range);
}

// With both markers on one point there is no direction to extend or offset along. Every chain and
// wall point stays at (3, 4), giving finite centres and zero lengths instead of NaN.
TEST_F(BordersTest, TwoObstaclesAtOnePointCollapseIntoZeroLengthPieces) {
    GameObject& gen = obstacleChain({{3, 4}, {3, 4}});
    frames(1);
    const auto built = pieces(gen);
    ASSERT_EQ(built.size(), 6u);
    for (const Piece& p : built) {
        expectNear(p.center, {3, 4, 0});
        EXPECT_FLOAT_EQ(p.size.x, 0.0f);
    }
}

TEST_F(BordersTest, APieceTemplateWithoutABoxColliderIsAnError) {
    GameObject& gen = obstacleChain({{0, 0}, {10, 0}});
    // The line template stands in for the piece template since it has a LineRenderer and no
    // BoxCollider.
    gen.getComponent<ObstacleBorderGenerator>()->borderCubeColliderPrefab = line;
    LogCapture log;
    frames(1);
    EXPECT_TRUE(log.contains("has no BoxCollider"));
}

TEST_F(BordersTest, AnObstacleOutlineIsItsMeshBoundsPaddedByOneAndAHalfOnEachSideInWorldSpace) {
    GameObject& g = engine.createObject("Rock", &level->transform());
    g.transform().setPosition({10, 20, 0});
    g.transform().setLocalScale({2, 2, 2});
    g.addComponent<MeshFilter>().sharedMesh = Mesh::builtin("box"); // 1 x 1 x 1 about the origin
    auto& rock = g.addComponent<Obstacle>();
    // The outline is asked for without running a frame first; it needs just the transform and the
    // mesh. Corners go clockwise from the lower left, 4 units either side of (10, 20).
    const std::vector<Vec2> outline = rock.getCollisionBorder();
    ASSERT_EQ(outline.size(), 4u);
    // Local half size 0.5 + 1.5 = 2, doubled by the scale.
    EXPECT_EQ(outline[0], Vec2(6, 16));
    EXPECT_EQ(outline[1], Vec2(6, 24));
    EXPECT_EQ(outline[2], Vec2(14, 24));
    EXPECT_EQ(outline[3], Vec2(14, 16));

    // Without a mesh there are no bounds to pad, so the call throws. A marker in a chain can do
    // without one, because there its position is what counts.
    Obstacle& bare = engine.createObject("Marker").addComponent<Obstacle>();
    EXPECT_THROW(bare.getCollisionBorder(), std::runtime_error);
}

class PathBorderTest : public BordersTest {
protected:
    // The points are local to the border object, so `at` shifts the whole wall. They are Bezier
    // points: an anchor, two controls, the next anchor, so 4 points make one curve and 7 make two.
    // Without drawLines the line prefab stays unset, and no lines are expected.
    GameObject& pathBorder(Vec3 at, std::vector<Vec3> points, bool drawLines = false) {
        GameObject& g = engine.createObject("Border", &level->transform());
        g.transform().setPosition(at);
        g.addComponent<PathComponent>().points = std::move(points);
        auto& b = g.addComponent<Border>();
        b.borderCubeColliderPrefab = box;
        if (drawLines)
            b.borderLineRendererPrefab = line;
        return g;
    }
};

TEST_F(PathBorderTest, PiecesRunBetweenTheWorldVertexPointsOfThePathWithZFollowingIt) {
    GameObject& g = pathBorder({1, 2, 0}, {{0, 0, 0}, {1.5f, 0, 0.5f}, {4.5f, 0, 1.5f}, {6, 0, 2}}, true);
    frames(1);
    const auto built = pieces(g);
    // A straight path needs no inner vertices, so the whole run is a single piece.
    ASSERT_EQ(built.size(), 1u);
    expectNear(built[0].center, {4, 2, 1});
    // The length is measured in space, not in the xy plane: 6 along x and 2 along z give sqrt(36 +
    // 4). The turn about z stays 0 all the same.
    EXPECT_NEAR(built[0].size.x, std::sqrt(40.0f), 1e-4f);
    EXPECT_NEAR(built[0].angle, 0.0f, 1e-3f);
    const auto drawn = lines(g);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], (std::vector<Vec3>{{1, 2, 0}, {7, 2, 2}}));
}

TEST_F(PathBorderTest, ABentPathGetsOnePiecePerStretchEachAlongItsChord) {
    // Down 6 then right 4, joined by straight segments.
    GameObject& g = pathBorder({}, {{0, 0, 0}, {0, -2, 0}, {0, -4, 0}, {0, -6, 0}, {1, -6, 0}, {3, -6, 0}, {4, -6, 0}});
    frames(1);
    const auto& path = *g.getComponent<PathComponent>();
    const auto built = pieces(g);
    // The vertex count is asked of the path, since how finely the bend is split is the path's
    // decision. n vertices leave n - 1 stretches.
    ASSERT_EQ(static_cast<int>(built.size()), path.path().numPoints() - 1);
    ASSERT_GE(built.size(), 2u);
    EXPECT_FALSE(g.getComponent<Border>()->borderLineRendererPrefab);
    EXPECT_TRUE(lines(g).empty());
    for (size_t i = 0; i < built.size(); ++i) {
        const Vec3 a = path.worldPoint(static_cast<int>(i)), b = path.worldPoint(static_cast<int>(i) + 1);
        SCOPED_TRACE(i);
        expectNear(built[i].center, (a + b) * 0.5f);
        EXPECT_NEAR(built[i].size.x, Vec3::distance(a, b), 1e-4f);
        // The factor turns radians into degrees. Rounding in the conversions calls for a looser
        // tolerance than the lengths get.
        EXPECT_NEAR(built[i].angle, std::atan2(b.y - a.y, b.x - a.x) * 57.29578f, 1e-2f);
    }
    // Both curves are straight, so the end pieces show the pure directions: down first, right
    // last.
    EXPECT_NEAR(built.front().angle, -90.0f, 1e-2f);
    EXPECT_NEAR(built.back().angle, 0.0f, 1e-2f);
}

// Two cases share one frame: a lone point has no stretch to cover, and the object without a path
// is named in the log.
TEST_F(PathBorderTest, APathOfOnePointBuildsNothingAndNoPathIsAnError) {
    GameObject& single = pathBorder({}, {{1, 1, 0}});
    GameObject& none = engine.createObject("No path", &level->transform());
    none.addComponent<Border>().borderCubeColliderPrefab = box;
    LogCapture log;
    frames(1);
    EXPECT_TRUE(pieces(single).empty());
    EXPECT_TRUE(log.contains("Border on 'No path' needs a PathComponent"));
}

class PathCollidersTest : public BordersTest {
protected:
    // The template has no collider of its own, so those found on a built wall were added by the
    // generator. Its y and z scale must survive, while x becomes the length.
    Prefab wall = test::inlinePrefab(R"({"name": "Wall", "scale": [1, 0.4, 3]})");

    // The parent made by the latest generator() call; walls() reads from it, so each further call
    // redirects walls() to the new set.
    GameObject* holder = nullptr;

    GameObject& generator(Vec3 parentAt, std::vector<Vec3> points, float angle = 5.0f, float spacing = 0.5f) {
        holder = &engine.createObject("Walls", &level->transform());
        holder->transform().setPosition(parentAt);
        GameObject& g = engine.createObject("Generator", &holder->transform());
        g.transform().setLocalPosition({100, 100, 0}); // ignored: pieces hang off the parent's position
        g.addComponent<PathComponent>().points = std::move(points);
        auto& gen = g.addComponent<GeneratePathColliders>();
        gen.wallPrefab = wall;
        gen.pieceAngleThreshold = angle;
        gen.pieceLength = spacing;
        return g;
    }
    // Picks children by the template's name, which leaves out the generator object under the same
    // parent.
    std::vector<GameObject*> walls() const {
        std::vector<GameObject*> out;
        for (Transform* c : holder->transform().children())
            if (c->gameObject().name() == "Wall")
                out.push_back(&c->gameObject());
        return out;
    }
};

TEST_F(PathCollidersTest, AStraightPathBecomesOneWallWithBothColliders) {
    generator({0, 5, 0}, {{0, 0, 0}, {3, 0, 0}, {7, 0, 0}, {10, 0, 0}});
    frames(1);
    const auto built = walls();
    ASSERT_EQ(built.size(), 1u);
    const Transform& t = built[0]->transform();
    // Half of the 10 units along x, at the parent's height of 5. The generator's own offset of
    // (100, 100) would show here if it counted.
    expectNear(t.position(), {5, 5, 0});
    EXPECT_NEAR(signedZ(t), 0.0f, 1e-3f);
    expectNear(t.localScale(), {10, 0.4f, 3});
    EXPECT_NE(built[0]->getComponent<BoxCollider>(), nullptr);
    EXPECT_NE(built[0]->getComponent<SoftBodyCollider>(), nullptr);
}

TEST_F(PathCollidersTest, APathGoingStraightUpTurnsEveryWallAQuarterTurn) {
    generator({}, {{0, 0, 0}, {0, 1, 0}, {0, 3, 0}, {0, 8, 0}});
    frames(1);
    const auto built = walls();
    ASSERT_FALSE(built.empty());
    for (GameObject* w : built)
        EXPECT_NEAR(signedZ(w->transform()), 90.0f, 1e-3f);
}

TEST_F(PathCollidersTest, ACurveIsSplitIntoPiecesWhoseLengthsAddUpToTheCurve) {
    // A quarter bend from (0, 0) to (5, -5).
    const std::vector<Vec3> bend = {{0, 0, 0}, {2.76f, 0, 0}, {5, -2.24f, 0}, {5, -5, 0}};
    generator({}, bend, 5.0f, 0.2f);
    frames(1);
    // Taken before the second generator() call, which moves `holder` on.
    const auto fine = walls();
    float total = 0.0f;
    for (GameObject* w : fine)
        total += w->transform().localScale().x;
    // The reference path uses the same angle and spacing as the generator. Pieces run straight
    // between its vertices, so their x scales must sum to its length.
    EXPECT_NEAR(total, VertexPath(BezierPath(bend, false), 5.0f, 0.2f).length(), 1e-3f);

    GameObject* fineHolder = holder;
    generator({}, bend, 30.0f, 0.2f);
    frames(1);
    // A threshold of 30 degrees lets a piece cover more of the bend than one of 5, so fewer are
    // needed.
    EXPECT_GT(fine.size(), walls().size());
    EXPECT_GT(walls().size(), 0u);
    // Confirms that the two counts came from different parents and not from one growing set.
    EXPECT_NE(fineHolder, holder);
}

TEST_F(PathCollidersTest, AGeneratorWithoutAParentIsAnErrorAndBuildsNothing) {
    // Created without a parent argument, unlike the other objects here, so the walls would have
    // nothing to hang from.
    GameObject& g = engine.createObject("Loose");
    g.addComponent<PathComponent>().points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    g.addComponent<GeneratePathColliders>().wallPrefab = wall;
    LogCapture log;
    frames(1);
    EXPECT_TRUE(log.contains("needs a parent"));
    EXPECT_TRUE(g.transform().children().empty());
}

} // namespace
} // namespace jf::elements_test
