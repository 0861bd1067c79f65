/*
 * Exercises the moving and generated drawables (particles, trails, lines, skinned meshes, emoji
 * pictures) and the JSON reading that builds materials and meshes. Time advances in fixed steps
 * through engine.frame() or simulate(), so counts and positions can be worked out beforehand.
 * Minimum and maximum settings are made equal where a result depends on them, which takes out the
 * randomness. The codec tests call FieldCodec with a handmade context, so no prefab file is
 * involved.
 */
#include "platform/content/ContentError.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/EmojiTextures.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

TEST(ParticleSystem, ABurstEmitsItsCountAndTheSystemDiesWhenTheLastParticleDoes) {
    Engine engine;
    GameObject& g = engine.createObject("Confetti");
    auto& ps = g.addComponent<ParticleSystem>();
    ps.bursts = {{0.0f, 25}};
    // A fixed life of 0.5 s is 30 frames at 60 per second. The 40 further frames run past it, and
    // the duration of 0.1 s has ended long before, so nothing new is emitted.
    ps.startLifetimeMin = ps.startLifetimeMax = 0.5f;
    ps.duration = 0.1f;
    ps.play();
    engine.frame(1.0f / 60);
    EXPECT_EQ(ps.particleCount(), 25);
    EXPECT_TRUE(ps.isAlive());
    for (int i = 0; i < 40; ++i)
        engine.frame(1.0f / 60);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isAlive());
}

TEST(ParticleSystem, AChildSystemStillRunningKeepsTheParentAlive) {
    Engine engine;
    GameObject& parent = engine.createObject("Hit");
    auto& ps = parent.addComponent<ParticleSystem>();
    ps.stop(false); // added in code, it started playing on awake
    GameObject& child = engine.createObject("Sparks", &parent.transform());
    auto& sparks = child.addComponent<ParticleSystem>();
    sparks.emit(3);
    sparks.startLifetimeMin = sparks.startLifetimeMax = 1.0f;
    // The parent has no particles of its own, and passing true counts the child's three as well.
    // No frame runs in between, so those have not aged.
    EXPECT_FALSE(ps.isAlive(false));
    EXPECT_TRUE(ps.isAlive(true));
}

TEST(ParticleSystem, GravityPullsParticlesDown) {
    Engine engine;
    auto& ps = engine.createObject("P").addComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.startSpeedMin = ps.startSpeedMax = 0.0f;
    ps.gravityModifier = 1.0f;
    ps.startLifetimeMin = ps.startLifetimeMax = 5.0f;
    ps.emit(1);
    // Ten steps of 0.1 s make one second, hence a velocity of -9.81. The fall is about 4.4 if a
    // step moves the particle before changing its velocity and 5.4 if after, so the bound of -4
    // holds for both orders.
    for (int i = 0; i < 10; ++i)
        ps.simulate(0.1f);
    EXPECT_NEAR(ps.particles()[0].velocity.y, -9.81f, 1e-3f);
    EXPECT_LT(ps.particles()[0].position.y, -4.0f);
}

TEST(ParticleSystem, EmissionRespectsMaxParticles) {
    Engine engine;
    auto& ps = engine.createObject("P").addComponent<ParticleSystem>();
    ps.maxParticles = 10;
    // The surplus of 40 is dropped without an error.
    ps.emit(50);
    EXPECT_EQ(ps.particleCount(), 10);
}

TEST(TrailRenderer, DropsPointsOlderThanItsTimeAndClearEmptiesIt) {
    Engine engine;
    GameObject& g = engine.createObject("Emoji");
    auto& trail = g.addComponent<TrailRenderer>();
    // At 60 frames a second, 0.1 s holds 6 points; the accepted range of 5 to 7 allows for
    // rounding at the cut-off.
    trail.time = 0.1f;
    for (int i = 0; i < 30; ++i) {
        g.transform().setPosition({static_cast<float>(i), 0, 0});
        engine.frame(1.0f / 60);
    }
    // About 0.1 s worth of frames, all recent.
    EXPECT_GE(trail.positionCount(), 5);
    EXPECT_LE(trail.positionCount(), 7);
    // Points run from oldest to newest, so the last one is from i = 29.
    EXPECT_FLOAT_EQ(trail.getPosition(trail.positionCount() - 1).x, 29.0f);
    trail.clear();
    EXPECT_EQ(trail.positionCount(), 0);
    // With no time to live, not even the current position is kept.
    trail.time = 0.0f;
    engine.frame(1.0f / 60);
    EXPECT_EQ(trail.positionCount(), 0);
}

TEST(LineRenderer, LocalPointsFollowTheObjectAndWidthWidensTheBounds) {
    Engine engine;
    GameObject& g = engine.createObject("Border");
    auto& line = g.addComponent<LineRenderer>();
    line.positions = {{0, 0, 0}, {10, 0, 0}};
    // A width of 2 reaches 1 to either side, which gives the bounds an extent in y although both
    // points have the same y.
    line.startWidth = line.endWidth = 2.0f;
    line.useWorldSpace = false;
    g.transform().setPosition({0, 5, 0});
    Bounds b = line.bounds();
    EXPECT_NEAR(b.center.y, 5.0f, 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-5f);
    // In world space the points are taken as they are, so the object's y of 5 no longer counts.
    line.useWorldSpace = true;
    EXPECT_NEAR(line.bounds().center.y, 0.0f, 1e-5f);

    auto& cam = engine.createObject("Camera").addComponent<Camera>();
    cam.transform().setPosition({5, 0, -10});
    line.sharedMaterial = std::make_shared<Material>();
    DrawList out;
    line.draw(out, cam);
    ASSERT_EQ(out.items().size(), 1u);
    EXPECT_EQ(out.indices().size(), 6u); // one segment, two triangles
}

TEST(SkinnedMeshRenderer, DrawsTheDeformedPositionsAndRejectsAWrongCount) {
    Engine engine;
    GameObject& g = engine.createObject("Skin");
    auto& skin = g.addComponent<SkinnedMeshRenderer>();
    skin.sharedMesh = Mesh::builtin("quad");
    // One position for each vertex of the quad, spanning x 0 to 2 and y 8 to 10, hence the centre
    // (1, 9). A list of another length cannot be matched to the vertices and is refused.
    std::vector<Vec3> moved = {{0, 10, 0}, {0, 8, 0}, {2, 10, 0}, {2, 8, 0}};
    skin.setDeformedVertices(moved);
    Bounds b = skin.bounds();
    EXPECT_NEAR(b.center.x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.center.y, 9.0f, 1e-5f);
    std::vector<Vec3> three(3);
    EXPECT_THROW(skin.setDeformedVertices(three), std::invalid_argument);
    // Local positions move with the object.
    g.transform().setPosition({100, 0, 0});
    // Passing false marks the positions as local: the object's x of 100 is added to the centre at
    // 1, giving 101.
    skin.setDeformedVertices(moved, false);
    EXPECT_NEAR(skin.bounds().center.x, 101.0f, 1e-4f);
    Mesh baked;
    // Baking yields the positions as they were set, without the object's offset of 100.
    skin.bakeMesh(baked);
    EXPECT_EQ(baked.vertices()[0], Vec3(0, 10, 0));
}

TEST(EmojiTextures, MakesColourPicturesAndCachesThem) {
    auto a = EmojiTextures::get("1F600");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width(), a->height());
    EXPECT_GT(a->width(), 64);
    // The text and the number name the same code point, so both must reach one cached texture:
    // pointers are compared here, not pixels.
    EXPECT_EQ(EmojiTextures::get(char32_t{0x1F600}), a);
    // A colour picture: the centre is neither grey nor transparent.
    Color c = a->pixel(a->width() / 2 - a->width() / 5, a->height() / 2);
    EXPECT_GT(c.a, 0.9f);
    // Yellow has much red and little blue, while a grey would give a difference near 0.
    EXPECT_GT(c.r - c.b, 0.4f);
}

TEST(EmojiTextures, RejectsTextThatIsNotCodePoints) {
    EXPECT_THROW(EmojiTextures::get("smile"), std::invalid_argument);
    EXPECT_THROW(EmojiTextures::get(""), std::invalid_argument);
    // A hyphen and a space both separate code points, so this text holds three.
    EXPECT_EQ(EmojiTextures::parseCodePoints("1F468-200D 1F469"), (std::vector<char32_t>{0x1F468, 0x200D, 0x1F469}));
}

// The context keeps a pointer to fixups, so the vector has to outlive it. The file and path are
// made up for the tests, which look for the file name in the errors.
FieldContext context(std::vector<std::function<void()>>& fixups) {
    FieldContext ctx;
    ctx.file = "Prefabs/Test.json";
    ctx.jsonPath = "/components/0/material";
    ctx.fixups = &fixups;
    return ctx;
}

TEST(RenderCodecs, ReadsAMaterialWithColoursQueueModeAndEmoji) {
    std::vector<std::function<void()>> fixups;
    FieldContext ctx = context(fixups);
    std::shared_ptr<Material> m;
    // A colour may be hex text or a list of numbers with alpha. The explicit queue of 3002 wins
    // over the 3000 that fade mode would give by itself.
    FieldCodec<std::shared_ptr<Material>>::read(
        nlohmann::json::parse(R"({"color":"#E8344E","color2":[0,0,1,0.5],"queue":3002,"mode":"fade","emoji":"1F600"})"),
        m, ctx);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->color(), Color::fromBytes(0xE8, 0x34, 0x4E));
    EXPECT_EQ(m->getColor("_Color2"), Color(0, 0, 1, 0.5f));
    EXPECT_EQ(m->renderQueue(), 3002);
    EXPECT_EQ(m->renderMode(), RenderMode::Fade);
    EXPECT_EQ(m->mainTexture(), EmojiTextures::get("1F600"));
}

TEST(RenderCodecs, BadMaterialsAndMeshesAreContentErrorsNamingTheProblem) {
    std::vector<std::function<void()>> fixups;
    FieldContext ctx = context(fixups);
    std::shared_ptr<Material> m;
    struct Case {
        const char* json;
        const char* mentions;
    };
    // The expected words pin down which check refused the value: an unknown key, an unknown mode,
    // a negative queue, a path that climbs out of the assets, an absent file, and a value that is
    // no material at all.
    for (Case c : {Case{R"({"colour":"#fff"})", "unknown material key"}, Case{R"({"mode":"glow"})", "opaque"},
                   Case{R"({"queue":-4})", "render queue"}, Case{R"({"texture":"../secret.png"})", "inside the assets"},
                   Case{R"({"texture":"Textures/none.png"})", "none.png"}, Case{R"(42)", "expected a material"}}) {
        try {
            FieldCodec<std::shared_ptr<Material>>::read(nlohmann::json::parse(c.json), m, ctx);
            ADD_FAILURE() << c.json;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Prefabs/Test.json"), std::string::npos);
        }
    }
    std::shared_ptr<Mesh> mesh;
    // The codec hands out the shared builtin, not a copy. An unknown name, for which
    // Mesh::builtin() gives null, becomes an error here, and so does a known name without the
    // prefix.
    FieldCodec<std::shared_ptr<Mesh>>::read("builtin:ring", mesh, ctx);
    EXPECT_EQ(mesh, Mesh::builtin("ring"));
    EXPECT_THROW(FieldCodec<std::shared_ptr<Mesh>>::read("builtin:teapot", mesh, ctx), ContentError);
    EXPECT_THROW(FieldCodec<std::shared_ptr<Mesh>>::read("quad", mesh, ctx), ContentError);
}

} // namespace
} // namespace jf
