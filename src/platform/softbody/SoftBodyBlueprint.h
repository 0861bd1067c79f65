#pragma once

#include "platform/math/Vec3.h"
#include "platform/softbody/BodyMaterial.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jf {

// A blueprint that cannot be read: the message names the file and what is wrong.
class BlueprintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The particle template of a soft body: its particles at rest and its material. Read from JSON:
//   { "shape": "ball", "radius": 0.5, "count": 250, "mass": 1 }              exactly `count` particles
//   { "shape": "ball", "radius": 0.5, "particleRadius": 0.06 }               lattice of that spacing
//   { "shape": "disc", "radius": 0.5, "particleRadius": 0.05, "layers": 2 }  flat, in the x-y plane
//   { "positions": [[x, y, z], ...], "particleRadius": 0.05 }                 explicit rest positions
// with optional "mass" (whole body), "clusterSize" (shape-matching cluster radius in units, 0 = one
// cluster), "stiffness" (0..1), "pressure" (0..1) and "friction". What a file leaves out, and
// "particleRadius" where a shape needs one, takes the BodyMaterial default.
class SoftBodyBlueprint : public BodyMaterial {
public:
    std::vector<Vec3> restPositions; // body space, world units

    // `source` names the file in error messages.
    static SoftBodyBlueprint fromJson(const nlohmann::json& json, const std::string& source);
    static SoftBodyBlueprint fromText(std::string_view text, const std::string& source);
    // Reads <assets>/<path>.json of the running engine ("Blueprints/Emoji").
    static std::shared_ptr<const SoftBodyBlueprint> load(std::string_view resourcePath);

    int particleCount() const { return static_cast<int>(restPositions.size()); }
    // The stored rest position of particle `index`; (0, 0, 0) past the count.
    Vec3 restPosition(int index) const;
};

} // namespace jf
