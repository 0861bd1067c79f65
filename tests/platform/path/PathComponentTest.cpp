/*
 * Covers a path component from template data to world-space readings. Points come from a template,
 * from direct assignment or from smoothed anchors, and the component turns them into a vertex path
 * that answers length and position queries. World readings add the object's transform on top. The
 * last test reads the end-of-path enum by name through the field codec.
 */
#include "platform/path/PathComponent.h"

#include "platform/content/ContentError.h"
#include "platform/content/FieldCodec.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "support/InlineTemplate.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

class PathComponentTest : public ::testing::Test {
protected:
    // Runs before each test body, because both the template and the enum codec depend on this
    // registration.
    void SetUp() override { registerPathComponents(); }
    Engine engine;
};

TEST_F(PathComponentTest, ATemplateCarriesThePointsAndSubdivisionSettings) {
    Template t = test::inlineTemplate(R"({ "name": "Rail", "position": [0, 5, 0], "components": [
        { "type": "PathComponent", "points": [[0,0,0], [1,0,0], [2,0,0], [3,0,0], [3,1,0], [3,2,0], [3,3,0]],
          "closed": false, "maxAngleError": 5, "minVertexSpacing": 0.5 } ] })");
    GameObject& g = instantiate(t);
    auto* path = g.getComponent<PathComponent>();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->points.size(), 7u);
    EXPECT_FLOAT_EQ(path->maxAngleError, 5.0f);
    EXPECT_FLOAT_EQ(path->minVertexSpacing, 0.5f);
    EXPECT_NEAR(path->length(), 6.0f, 1e-3f);
    // Seven points are two cubic segments sharing the anchor (3,0,0). Both are straight, so only
    // (0,0,0), (3,0,0) and (3,3,0) remain as vertices, 3 + 3 = 6 long.
    EXPECT_EQ(path->path().numPoints(), 3);
}

TEST_F(PathComponentTest, WorldReadingsGoThroughTheObjectsTransform) {
    GameObject& g = engine.createObject("Rail");
    g.transform().setPosition({0, 5, 0});
    // A quarter turn about z sends local +x to world +y, so distance 3 along the path ends at (0,
    // 5 + 3, 0).
    g.transform().setEulerAngles({0, 0, 90});
    auto& path = g.addComponent<PathComponent>();
    path.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    Vec3 end = path.worldPointAtDistance(3.0f, EndOfPathInstruction::Stop);
    EXPECT_NEAR(end.x, 0.0f, 1e-3f);
    EXPECT_NEAR(end.y, 8.0f, 1e-3f);
    Vec3 dir = path.worldDirectionAtDistance(1.0f);
    EXPECT_NEAR(dir.y, 1.0f, 1e-3f);
    Vec3 first = path.worldPoint(0);
    EXPECT_NEAR(first.y, 5.0f, 1e-4f);
}

TEST_F(PathComponentTest, ChangingAFieldRebuildsTheVertexPath) {
    GameObject& g = engine.createObject("Rail");
    auto& path = g.addComponent<PathComponent>();
    path.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    EXPECT_NEAR(path.length(), 3.0f, 1e-3f);
    // The points are edited in place after length() has already been read, with no notification to
    // the component. The next reading must still see the change and not return the earlier 3.
    path.points.back() = {6, 0, 0};
    path.points[2] = {4, 0, 0};
    EXPECT_NEAR(path.length(), 6.0f, 1e-3f);
}

TEST_F(PathComponentTest, AnchorsAloneAreJoinedSmoothly) {
    GameObject& g = engine.createObject("Rail");
    auto& path = g.addComponent<PathComponent>();
    path.anchors = {{0, 0, 0}, {5, 5, 0}, {10, 0, 0}};
    const VertexPath& v = path.path();
    EXPECT_GT(v.numPoints(), 3);
    // The anchors are symmetric about x = 5, so half the length falls on the middle anchor, whose
    // height is 5.
    EXPECT_NEAR(v.pointAtDistance(v.length() / 2).y, 5.0f, 0.05f);
}

TEST_F(PathComponentTest, AnUnknownEndOfPathNameIsAContentError) {
    // The enum names are registered with the component, so components of other modules can carry them.
    FieldContext ctx;
    // Starts on a different value, so the check below proves that the read wrote to it.
    EndOfPathInstruction e = EndOfPathInstruction::Loop;
    FieldCodec<EndOfPathInstruction>::read(nlohmann::json("Reverse"), e, ctx);
    EXPECT_EQ(e, EndOfPathInstruction::Reverse);
    EXPECT_THROW(FieldCodec<EndOfPathInstruction>::read(nlohmann::json("Backwards"), e, ctx), ContentError);
}

} // namespace
} // namespace jf
