/*
 * Runs the visual effect components for a few frames on small meshes and materials and reads back
 * vertex colours, material values, scale, or whether the object still exists. Several tests check
 * the same rule: an effect changes the object's own copy of a mesh or material and leaves the
 * shared one as it was, so they keep a second pointer to the shared one. The DynamicMesh tests
 * call a static builder and need no engine.
 */
#include "effects/DynamicMesh.h"
#include "effects/GradientBackground.h"
#include "effects/GradientCube.h"
#include "effects/MaskObject.h"
#include "effects/MaskParticleObject.h"
#include "effects/ParticleSystemAutoDestroy.h"
#include "effects/RainbowColorEffect.h"
#include "effects/WaveCircleEffect.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

constexpr Color TOP{1, 0, 0, 1}, BOTTOM{0, 0, 1, 1};

// The y values run -1, 0, 1 and repeat, so three vertices give one below, one at and one above
// height zero. No colours are set, so an untouched mesh has an empty colour list.
std::shared_ptr<Mesh> meshOf(int vertices) {
    auto m = std::make_shared<Mesh>("M");
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    for (int i = 0; i < vertices; ++i) {
        v.push_back({static_cast<float>(i), static_cast<float>(i % 3) - 1.0f, 0});
        uv.push_back({});
    }
    m->setVertices(v);
    m->setUv(uv);
    return m;
}

class Effects : public ::testing::Test {
protected:
    void SetUp() override { tween::init({.recycleTweens = false, .safeMode = true}); }
    // Each frame lasts 0.1 s, so frames(8) advances 0.8 s; the durations in the tests are to be
    // read against that.
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(0.1f);
    }
    Engine engine;
};

TEST_F(Effects, GradientBackgroundPaintsVerticesZeroAndTwoTopAndLeavesExtraOnesClear) {
    GameObject& g = engine.createObject("Background");
    auto& filter = g.addComponent<MeshFilter>();
    filter.sharedMesh = meshOf(6);
    // Keeps the original mesh reachable, because the filter points to a painted copy after the
    // frame.
    auto shared = filter.sharedMesh;
    auto& bg = g.addComponent<GradientBackground>();
    bg.topColor = TOP;
    bg.bottomColor = BOTTOM;
    frames(1);
    const auto& c = filter.sharedMesh->colors();
    // The colour list must be as long as the vertex list even though only four entries are
    // painted; the remaining two stay fully transparent.
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0], TOP);
    EXPECT_EQ(c[2], TOP);
    EXPECT_EQ(c[1], BOTTOM);
    EXPECT_EQ(c[3], BOTTOM);
    EXPECT_EQ(c[4], Color(0, 0, 0, 0));
    EXPECT_EQ(c[5], Color(0, 0, 0, 0));
    EXPECT_TRUE(shared->colors().empty()); // the object's own copy was painted
}

TEST_F(Effects, GradientBackgroundOnATooSmallMeshFailsAndKeepsItsColours) {
    LogCapture log;
    GameObject& g = engine.createObject("Background");
    auto& filter = g.addComponent<MeshFilter>();
    // Three vertices have no index 3, which the painting needs. The failure has to come before the
    // colours are stored, or the list set below would be lost.
    filter.sharedMesh = meshOf(3);
    filter.mesh().setColors({TOP, TOP, TOP});
    g.addComponent<GradientBackground>();
    frames(1);
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_EQ(filter.sharedMesh->colors(), (std::vector<Color>{TOP, TOP, TOP}));
}

TEST_F(Effects, GradientCubeColoursByHeightWithZeroCountingAsTop) {
    GameObject& g = engine.createObject("Cube");
    g.addComponent<MeshFilter>().sharedMesh = meshOf(3); // heights -1, 0, 1
    auto& cube = g.addComponent<GradientCube>();
    cube.fromColor = BOTTOM;
    cube.toColor = TOP;
    // Called directly, with no frame run, so the colours come from this call alone. Height -1
    // takes fromColor, and heights 0 and 1 take toColor.
    cube.refreshMesh();
    EXPECT_EQ(cube.mesh()->colors(), (std::vector<Color>{BOTTOM, TOP, TOP}));
}

TEST_F(Effects, GradientCubeFadeEndsOnBothTargets) {
    GameObject& g = engine.createObject("Cube");
    g.addComponent<MeshFilter>().sharedMesh = meshOf(3);
    auto& cube = g.addComponent<GradientCube>();
    const Color a{0, 1, 0, 1}, b{1, 1, 0, 1};
    cube.fadeTo(a, b, 0.5f);
    // 0.8 s for a fade of 0.5 s. The colours are compared exactly, so the fade must land on its
    // targets and repaint the vertices with them.
    frames(8);
    EXPECT_EQ(cube.fromColor, a);
    EXPECT_EQ(cube.toColor, b);
    EXPECT_EQ(cube.mesh()->colors(), (std::vector<Color>{a, b, b}));
}

TEST_F(Effects, RainbowCyclesTheNamedPropertyOfTheOwnMaterialThroughDimmedDefaults) {
    GameObject& g = engine.createObject("Diamond");
    auto& r = g.addComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>();
    r.sharedMaterial = shared;
    g.addComponent<RainbowColorEffect>();
    // Over the first second the emission reaches dimmed red (end of step one), then heads for green.
    const float k = std::pow(2.0f, -0.25f);
    // The peaks are collected over all frames because red is already on its way down when the run
    // ends. k is about 0.84.
    float maxRed = 0.0f, maxGreen = 0.0f;
    // 50 frames of 0.02 s make one second. During the first 25, half a second, green must stay
    // near zero; after that it rises.
    for (int i = 0; i < 50; ++i) {
        engine.frame(0.02f);
        Color e = r.sharedMaterial->getColor("_EmissionColor");
        maxRed = std::max(maxRed, e.r);
        if (i < 25)
            EXPECT_LT(e.g, 0.05f) << "frame " << i;
        else
            maxGreen = std::max(maxGreen, e.g);
    }
    EXPECT_NEAR(maxRed, k, 0.02f);
    EXPECT_GT(maxGreen, 0.5f);
    EXPECT_FLOAT_EQ(r.sharedMaterial->getColor("_EmissionColor").a, 1.0f);
    EXPECT_NE(r.sharedMaterial, shared);
    EXPECT_FALSE(shared->hasColor("_EmissionColor"));
}

TEST_F(Effects, RainbowWithASetButEmptyListNeverChangesTheColour) {
    GameObject& g = engine.createObject("Diamond");
    auto& r = g.addComponent<MeshRenderer>();
    r.sharedMaterial = std::make_shared<Material>();
    auto& fx = g.addComponent<RainbowColorEffect>();
    // An unset list stands for the default colours, a set but empty one for no colours. The effect
    // must keep it empty and not fill in the defaults.
    fx.colors = std::vector<Color>{};
    fx.colorName = "_Color";
    frames(10);
    EXPECT_EQ(r.sharedMaterial->color(), Color::white());
    EXPECT_TRUE(fx.colors->empty());
}

TEST_F(Effects, WaveCircleGrowsFadesAndRemovesItself) {
    GameObject& g = engine.createObject("Wave");
    auto& r = g.addComponent<MeshRenderer>();
    r.sharedMaterial = std::make_shared<Material>();
    g.addComponent<WaveCircleEffect>();
    // A Ref turns false once its object is destroyed. The plain reference g must not be used after
    // that, so the last check asks the Ref.
    Ref<GameObject> ref(&g);
    frames(1);
    EXPECT_LT(g.transform().localScale().x, 2.0f);
    // At 0.6 s the growth and the fade are finished but the object still exists; by 0.8 s it is
    // gone.
    frames(5);
    ASSERT_TRUE(ref);
    EXPECT_NEAR(g.transform().localScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(r.sharedMaterial->color().a, 0.0f, 1e-4f);
    frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(Effects, MasksMoveTheirOwnMaterialsToQueue3002) {
    auto shared = std::make_shared<Material>();
    GameObject& a = engine.createObject("Mask");
    auto& mr = a.addComponent<MeshRenderer>();
    // Both renderers start from this one material. Each must end with queue 3002 on its own copy,
    // while the shared one keeps 2000.
    mr.sharedMaterial = shared;
    a.addComponent<MaskObject>();
    GameObject& b = engine.createObject("Skin");
    auto& sr = b.addComponent<SkinnedMeshRenderer>();
    sr.sharedMaterial = shared;
    b.addComponent<MaskParticleObject>();
    frames(1);
    EXPECT_EQ(mr.sharedMaterial->renderQueue(), 3002);
    EXPECT_EQ(sr.sharedMaterial->renderQueue(), 3002);
    EXPECT_EQ(shared->renderQueue(), 2000);
}

TEST_F(Effects, ParticleAutoDestroyRemovesTheObjectOnceTheSystemAndChildrenDie) {
    GameObject& g = engine.createObject("Confetti");
    auto& ps = g.addComponent<ParticleSystem>();
    ps.duration = 0.1f;
    ps.bursts = {{0.0f, 5}};
    // All five particles start at 0 s and live 0.3 s, longer than the system's duration of 0.1 s.
    // At 0.2 s the object must therefore still exist, and by 0.7 s it must be gone.
    ps.startLifetimeMin = ps.startLifetimeMax = 0.3f;
    g.addComponent<ParticleSystemAutoDestroy>();
    Ref<GameObject> ref(&g);
    frames(2);
    EXPECT_TRUE(ref);
    frames(5);
    EXPECT_FALSE(ref);
}

TEST_F(Effects, ParticleAutoDestroyWithoutAParticleSystemNeverRemoves) {
    GameObject& g = engine.createObject("Lonely");
    g.addComponent<ParticleSystemAutoDestroy>();
    Ref<GameObject> ref(&g);
    // One second with no particle system: a missing system must not be taken for a finished one.
    frames(10);
    EXPECT_TRUE(ref);
}

TEST(DynamicMesh, CreateMeshBuildsTheLiftedRectangleWithUpNormals) {
    // The arguments are x, z, width and length: x runs from 2 to 2 + 4 = 6 and z from 3 to 3 + 5 =
    // 8, all at height 0.01. For the triangle 0, 1, 2 the cross product of its edges points along
    // +y, in agreement with the normals.
    auto m = DynamicMesh::createMesh(2, 3, 4, 5);
    EXPECT_EQ(m->name(), "ScriptedMesh");
    EXPECT_EQ(m->vertices(), (std::vector<Vec3>{{2, 0.01f, 3}, {2, 0.01f, 8}, {6, 0.01f, 8}, {6, 0.01f, 3}}));
    EXPECT_EQ(m->uv(), (std::vector<Vec2>{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
    EXPECT_EQ(m->triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    for (const Vec3& n : m->normals())
        EXPECT_EQ(n, Vec3(0, 1, 0));
    EXPECT_NE(DynamicMesh::createMesh(2, 3, 4, 5), m); // a new mesh on every call
}

TEST(DynamicMesh, ZeroWidthGivesTwoZeroAreaTriangles) {
    auto m = DynamicMesh::createMesh(0, 0, 0, 5);
    EXPECT_EQ(m->triangles().size(), 6u);
    const auto& v = m->vertices();
    // With width 0 the corners 1 and 2 coincide, so both edges are (0, 0, 5) and their cross
    // product is zero. The six indices are kept all the same.
    EXPECT_EQ(Vec3::cross(v[1] - v[0], v[2] - v[0]).sqrLength(), 0.0f);
}

} // namespace
} // namespace jf
