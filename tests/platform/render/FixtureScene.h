/*
 * Builds a fixed scene in a given engine so that different tests draw the same picture. The
 * constructor does all the work: it creates a camera at z = -10 and three objects ahead of it, and
 * keeps pointers to them so that a test can change one before drawing. Tests rely on the mix of
 * one upright rectangle with shapes that need triangles, so a change here alters their expected
 * counts.
 */
#pragma once

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/EmojiTextures.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <memory>

namespace jf::test {

// The small scene the render tests and the benchmark draw: a gradient background far behind, a
// turned red box on the upper left and the grinning emoji on a disc below the centre.
struct FixtureScene {
    static constexpr Color TOP{0.10f, 0.45f, 0.95f, 1.0f};
    static constexpr Color BOTTOM{0.95f, 0.85f, 0.20f, 1.0f};
    static constexpr Color BOX{0.90f, 0.15f, 0.25f, 1.0f};

    // These point at objects created through the engine. The scene does not delete them, and they
    // must not be used after the engine is gone.
    Camera* camera = nullptr;
    GameObject* background = nullptr;
    GameObject* box = nullptr;
    GameObject* disc = nullptr;

    explicit FixtureScene(Engine& engine) {
        GameObject& cam = engine.createObject("Main Camera");
        cam.transform().setPosition({0, 0, -10});
        camera = &cam.addComponent<Camera>();
        camera->isMain = true;
        camera->backgroundColor = Color::black();

        background = &engine.createObject("Background");
        background->transform().setPosition({0, 0, 20});
        // The background is 30 away from the camera, where a 60 degree view is about 34.6 high and
        // 19.5 wide on a 540 by 960 screen, so it fills the picture with some to spare.
        background->transform().setLocalScale({25, 40, 1});
        auto& bf = background->addComponent<MeshFilter>();
        bf.sharedMesh = Mesh::builtin("quad");
        // Since both ends of the top edge share one colour and both ends of the bottom edge
        // another, the colour is constant along a row. That lets the fast path draw it as a single
        // rectangle.
        bf.mesh().setColors({TOP, BOTTOM, TOP, BOTTOM}); // vertices 0 and 2 are the top edge
        background->addComponent<MeshRenderer>().sharedMaterial = std::make_shared<Material>();

        box = &engine.createObject("Box");
        box->transform().setPosition({-2, 3, 0});
        box->transform().setLocalScale({2, 2, 2});
        // The turn gives the box slanted edges on screen, so it has to be drawn as triangles.
        box->transform().setEulerAngles({20, 30, 0});
        box->addComponent<MeshFilter>().sharedMesh = Mesh::builtin("box");
        box->addComponent<MeshRenderer>().sharedMaterial = std::make_shared<Material>(BOX);

        disc = &engine.createObject("Emoji");
        disc->transform().setPosition({0, -3, 0});
        disc->transform().setLocalScale({4, 4, 1});
        disc->addComponent<MeshFilter>().sharedMesh = Mesh::builtin("disc");
        auto mat = std::make_shared<Material>();
        mat->setMainTexture(EmojiTextures::get("1F600"));
        disc->addComponent<MeshRenderer>().sharedMaterial = mat;
    }
};

} // namespace jf::test
