#pragma once

#include "platform/content/FieldCodec.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"

#include <memory>

namespace jf {

// Meshes in templates: "builtin:quad", "builtin:box", "builtin:disc", "builtin:roundedBox",
// "builtin:spike", "builtin:ring". Built-in meshes are shared; components copy before changing.
template <> struct FieldCodec<std::shared_ptr<Mesh>> {
    static std::string kind() { return "mesh"; }
    static void read(const nlohmann::json& j, std::shared_ptr<Mesh>& out, FieldContext& ctx);
    static nlohmann::json write(const std::shared_ptr<Mesh>& m);
};

// Materials in templates, every key optional:
//   { "color": "#E8344E", "color2": "#FFFFFF", "emission": "#000000", "texture": "Textures/x.png",
//     "emoji": "1F600", "queue": 3000, "mode": "fade" | "opaque", "doubleSided": false }
// "texture" is a PNG under the assets folder; "emoji" a code point (sequence) of the emoji font.
template <> struct FieldCodec<std::shared_ptr<Material>> {
    static std::string kind() { return "material"; }
    static void read(const nlohmann::json& j, std::shared_ptr<Material>& out, FieldContext& ctx);
    static nlohmann::json write(const std::shared_ptr<Material>& m);
};

// A particle burst: { "time": 0.0, "count": 30 }.
template <> struct FieldCodec<ParticleBurst> {
    static std::string kind() { return "burst"; }
    static void read(const nlohmann::json& j, ParticleBurst& out, FieldContext& ctx);
    static nlohmann::json write(const ParticleBurst& b);
};

} // namespace jf
