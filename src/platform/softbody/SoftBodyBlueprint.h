#pragma once

#include "platform/content/ContentError.h"
#include "platform/math/Vec3.h"
#include "platform/softbody/BodyMaterial.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jf {

// A blueprint that cannot be read: names the file, the JSON path and what is wrong.
class BlueprintError : public ContentError {
public:
    using ContentError::ContentError;
};

// The particle template of a soft body: its particles at rest and its material. Read from JSON:
//   { "shape": "ball", "radius": 0.5, "count": 250, "mass": 1 }              exactly `count` particles
//   { "shape": "ball", "radius": 0.5, "particleRadius": 0.06 }               lattice of that spacing
//   { "shape": "disc", "radius": 0.5, "particleRadius": 0.05, "layers": 2 }  flat, in the x-y plane
//   { "positions": [[x, y, z], ...], "particleRadius": 0.05 }                 explicit rest positions
// with optional "mass" (whole body), "clusterSize" (shape-matching cluster radius in units, 0 = one
// cluster), "stiffness" (0..1), "pressure" (0..1), "friction" and "acrossGravityDamping" (1/s). What a file leaves out,
// and "particleRadius" where a shape needs one, takes the BodyMaterial default. Every number must lie in its range (a
// mass above 0, radii above 0, coordinates within RADIUS_LIMIT) and a body has at most MAX_PARTICLES particles, however
// they are asked for.
class SoftBodyBlueprint : public BodyMaterial {
public:
    // The solver steps every particle every fixed step: 20000 is 80 times the largest body in
    // assets/Blueprints (250) and the most a "count" could ask for before.
    static constexpr int MAX_PARTICLES = 20000;
    // Radii and rest coordinates in world units [assets: 0.5].
    static constexpr float RADIUS_LIMIT = 1000.0f;

    std::vector<Vec3> restPositions; // body space, world units

    // `source` names the file in error messages.
    static SoftBodyBlueprint fromJson(const nlohmann::json& json, const std::string& source);
    static SoftBodyBlueprint fromText(std::string_view text, const std::string& source);
    // Reads <assets>/<path>.json of the running engine ("Blueprints/Emoji").
    static std::shared_ptr<const SoftBodyBlueprint> load(std::string_view resourcePath);
    // The file of a resource path; a path that leaves the assets folder throws.
    static std::filesystem::path fileFor(std::string_view resourcePath);

    int particleCount() const { return static_cast<int>(restPositions.size()); }
    // The stored rest position of particle `index`; (0, 0, 0) past the count.
    Vec3 restPosition(int index) const;
};

} // namespace jf
