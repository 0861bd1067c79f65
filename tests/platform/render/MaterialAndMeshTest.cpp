/*
 * Checks which render data objects share and which they own. Asking a renderer for its material,
 * or a mesh filter for its mesh, gives a private copy that later calls return again, so edits stay
 * with that object. The rest covers a material's queue and colour defaults, a mesh's index checks
 * and normals, the winding of the builtin meshes, and renderer bounds in world space.
 */
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

TEST(PerObjectCopies, AskingARendererForItsMaterialCopiesTheSharedOneOnce) {
    Engine engine;
    auto shared = std::make_shared<Material>(Color{1, 0, 0, 1});
    auto& a = engine.createObject("A").addComponent<MeshRenderer>();
    auto& b = engine.createObject("B").addComponent<MeshRenderer>();
    a.sharedMaterial = shared;
    b.sharedMaterial = shared;

    // The copy takes the shared material's place in a.sharedMaterial, while b still points at the
    // original, so the edits below must not reach b.
    Material* own = a.material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(a.material(), own); // the same copy every time
    own->setColor({0, 1, 0, 1});
    own->setColor("_EmissionColor", {0.5f, 0, 0, 1});
    EXPECT_EQ(shared->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(b.sharedMaterial->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(a.sharedMaterial.get(), own);
    EXPECT_FALSE(shared->hasColor("_EmissionColor"));
}

TEST(PerObjectCopies, ReplacingTheSharedMaterialMakesTheNextAskCopyAgain) {
    Engine engine;
    auto& r = engine.createObject("A").addComponent<MeshRenderer>();
    r.sharedMaterial = std::make_shared<Material>();
    Material* first = r.material();
    auto replacement = std::make_shared<Material>(Color{0, 0, 1, 1});
    // Assigning another shared material ends the use of the earlier copy: the next call copies the
    // replacement and so reads its blue.
    r.sharedMaterial = replacement;
    Material* second = r.material();
    EXPECT_NE(second, replacement.get());
    EXPECT_NE(second, first);
    EXPECT_EQ(second->color(), Color(0, 0, 1, 1));
}

TEST(PerObjectCopies, ARendererWithoutAMaterialHandsOutNone) {
    Engine engine;
    auto& r = engine.createObject("A").addComponent<MeshRenderer>();
    // Without a shared material there is nothing to copy, and no default is made up, so callers
    // have to expect null.
    EXPECT_EQ(r.material(), nullptr);
}

TEST(PerObjectCopies, AskingAMeshFilterForItsMeshLeavesTheBuiltinUntouched) {
    Engine engine;
    auto& f = engine.createObject("A").addComponent<MeshFilter>();
    f.sharedMesh = Mesh::builtin("quad");
    Mesh& own = f.mesh();
    // One colour for each of the quad's four vertices. The builtin quad is shared, so writing into
    // the original would tint its other users.
    own.setColors({Color::red(), Color::red(), Color::red(), Color::red()});
    EXPECT_TRUE(Mesh::builtin("quad")->colors().empty());
    EXPECT_EQ(&f.mesh(), &own);
    EXPECT_EQ(own.vertexCount(), 4);
}

TEST(MaterialQueue, FollowsTheModeUntilSetAndThenKeepsAnExplicitQueue) {
    Material m;
    EXPECT_EQ(m.renderQueue(), 2000);
    m.setRenderMode(RenderMode::Fade);
    EXPECT_EQ(m.renderQueue(), 3000);
    // An explicit queue outranks the mode: going back to Opaque would otherwise give 2000.
    // resetRenderQueue() hands control back to the mode.
    m.setRenderQueue(3002);
    m.setRenderMode(RenderMode::Opaque);
    EXPECT_EQ(m.renderQueue(), 3002);
    m.resetRenderQueue();
    EXPECT_EQ(m.renderQueue(), 2000);
}

TEST(MaterialColors, UnsetPropertiesReadWhiteForTheMainColourAndClearOtherwise) {
    Material m;
    EXPECT_EQ(m.color(), Color::white());
    EXPECT_EQ(m.getColor("_Color2"), Color::clear());
    EXPECT_EQ(m.getColor("_EmissionColor"), Color::clear());
}

TEST(Mesh, RejectsTriangleIndicesOutsideItsVertices) {
    Mesh m;
    m.setVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Three vertices allow indices 0 to 2, so 3 is out of range, and two indices make no whole
    // triangle.
    EXPECT_THROW(m.setTriangles({0, 1, 3}), std::out_of_range);
    EXPECT_THROW(m.setTriangles({0, 1}), std::invalid_argument);
    EXPECT_NO_THROW(m.setTriangles({0, 2, 1}));
}

TEST(Mesh, RecalculatedNormalsFollowTheClockwiseWinding) {
    Mesh m;
    // The normal is cross(b - a, c - a): (0, 1, 0) x (1, 0, 0) = (0, 0, -1), pointing at a viewer
    // on the -z side.
    m.setVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    m.setTriangles({0, 1, 2}); // clockwise seen from -z
    m.recalculateNormals();
    for (const Vec3& n : m.normals())
        EXPECT_EQ(n, Vec3(0, 0, -1));
}

class BuiltinMeshes : public ::testing::TestWithParam<std::string> {};

// Every face must point away from the inside (or at the camera for flat meshes), else back-face
// culling would hide it.
TEST_P(BuiltinMeshes, FacesPointOutwardAndFlatOnesFaceTheCamera) {
    auto mesh = Mesh::builtin(GetParam());
    ASSERT_TRUE(mesh);
    const auto& v = mesh->vertices();
    const auto& t = mesh->triangles();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(mesh->uv().size(), v.size());
    // A mesh without depth counts as flat and gets the camera check instead of the outward one.
    const bool flat = mesh->bounds().extents.z < 1e-6f;
    for (size_t i = 0; i < t.size(); i += 3) {
        Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        // Left unnormalised, since just the sign of the results below matters.
        Vec3 n = Vec3::cross(b - a, c - a);
        // A flat mesh is viewed from -z, so its normal needs a negative z. For a solid, the
        // triangle's centroid serves as the outward direction, which relies on the mesh
        // surrounding the origin.
        if (flat)
            EXPECT_LT(n.z, 0.0f) << "triangle " << i / 3;
        else
            EXPECT_GT(Vec3::dot(n, (a + b + c) / 3.0f), 0.0f) << "triangle " << i / 3;
    }
    // Builtins reach at most half a unit to either side in x, so scale 1 means at most one unit
    // wide.
    EXPECT_LE(mesh->bounds().extents.x, 0.5f + 1e-5f);
}

// Takes the names from Mesh itself, so a newly listed builtin is tested without a change here.
INSTANTIATE_TEST_SUITE_P(All, BuiltinMeshes, ::testing::ValuesIn(Mesh::builtinNames()));

TEST(Mesh, UnknownBuiltinNamesGiveNone) {
    EXPECT_EQ(Mesh::builtin("teapot"), nullptr);
}

TEST(RendererBounds, MeshRendererBoundsFollowTheTransform) {
    Engine engine;
    GameObject& g = engine.createObject("Box");
    g.addComponent<MeshFilter>().sharedMesh = Mesh::builtin("box");
    auto& r = g.addComponent<MeshRenderer>();
    g.transform().setPosition({10, 0, 0});
    g.transform().setLocalScale({2, 4, 1});
    // The box has half sides of 0.5, which the scale of 2 and 4 turns into 1 and 2.
    Bounds b = r.bounds();
    EXPECT_NEAR(b.center.x, 10.0f, 1e-5f);
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 2.0f, 1e-5f);
    // Turned 45 degrees about z, the box's world box grows.
    g.transform().setEulerAngles({0, 0, 45});
    // Both half sides now add to the reach in x: (1 + 2) * cos 45 = 2.12, against 1 before the
    // turn.
    EXPECT_GT(r.bounds().extents.x, 2.0f);
}

} // namespace
} // namespace jf
