/*
 * Turns blueprint JSON into rest positions plus material, refusing bad input with the file and
 * JSON path of the fault. load() finds and reads the file, fromText() parses it and fromJson()
 * checks the values, so a caller may enter at whichever stage it has input for. Failures found at
 * these stages are thrown as BlueprintError. In fromJson() the material comes first, then either
 * the listed positions or a generated layout, whose size is estimated before the lattice is built
 * and counted afterwards.
 */
#include "platform/softbody/SoftBodyBlueprint.h"

#include "platform/content/ContentJson.h"
#include "platform/content/FieldCodec.h"
#include "platform/core/Engine.h"
#include "platform/files/FileAccess.h"
#include "platform/softbody/ParticleLayout.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace jf {
namespace {

constexpr int MAX_LAYERS = 64; // of a disc [assets: 2]

[[noreturn]] void fail(const std::string& source, const std::string& path, const std::string& what) {
    throw BlueprintError(source, path, what);
}

std::string between(double min, double max) {
    return "must lie between " + detail::numberText(min) + " and " + detail::numberText(max);
}

// A number of [min, max], checked before it becomes a float so that 1e308 is an error, not infinity.
float number(const nlohmann::json& j, const char* key, float fallback, const std::string& source, float min,
             float max) {
    // The fallback is returned as given; the range applies to values from the file.
    if (!j.contains(key))
        return fallback;
    const nlohmann::json& v = j[key];
    if (!v.is_number())
        fail(source, std::string("/") + key, "expected a number");
    const double d = v.get<double>();
    // Negated so that NaN, which fails both comparisons, is refused too.
    if (!(d >= min && d <= max))
        fail(source, std::string("/") + key, between(min, max) + ", not " + detail::numberText(d));
    return static_cast<float>(d);
}

void checkCount(size_t particles, const std::string& source, const std::string& path) {
    if (particles > static_cast<size_t>(SoftBodyBlueprint::MAX_PARTICLES))
        fail(source, path,
             "makes " + std::to_string(particles) + " particles; a body has at most " +
                 std::to_string(SoftBodyBlueprint::MAX_PARTICLES));
}

// Refuses a layout far beyond the limit before building it; the built one is counted exactly.
void checkEstimate(double particles, const std::string& source, const std::string& path) {
    // The estimate ignores how the lattice meets the rim, so it gets a factor of two: up to 40000
    // estimated particles are still built and then left to checkCount().
    if (particles > 2.0 * SoftBodyBlueprint::MAX_PARTICLES) {
        std::ostringstream about;
        about.precision(3);
        about << particles;
        fail(source, path,
             "makes about " + about.str() + " particles; a body has at most " +
                 std::to_string(SoftBodyBlueprint::MAX_PARTICLES));
    }
}

// Lattice points within the ball or disc, from its volume or area.
double ballEstimate(float radius, float particleRadius) {
    // Centres stay one particle radius inside the surface and one diameter apart, so this is the
    // usable radius in diameters. Radius 0.5 with particle radius 0.05 gives 0.45 / 0.1 = 4.5,
    // about 382 particles. The result stays a double because radius 1000 with particle radius 1e-4
    // comes to about 5e20, too many for a 64-bit integer.
    const double cells = std::max(radius - particleRadius, 0.0f) / (2.0 * particleRadius);
    return 4.18879 * cells * cells * cells;
}
double discEstimate(float radius, float particleRadius, int layers) {
    // The same measure as for the ball, applied to an area: 4.5 diameters give about 73 particles
    // a layer, 147 for two layers.
    const double cells = std::max(radius - particleRadius, 0.0f) / (2.0 * particleRadius);
    return 3.6276 * cells * cells * layers; // pi / (sqrt(3) / 2) points per unit area of the hex lattice
}

} // namespace

SoftBodyBlueprint SoftBodyBlueprint::fromJson(const nlohmann::json& j, const std::string& source) {
    if (!j.is_object())
        fail(source, "", "expected an object");
    static const char* known[] = {"shape",     "radius",    "count",    "particleRadius",
                                  "layers",    "positions", "mass",     "clusterSize",
                                  "stiffness", "pressure",  "friction", "acrossGravityDamping"};
    // A misspelt optional key would otherwise pass unnoticed and leave its default in place.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known)
            ok = ok || it.key() == k;
        if (!ok)
            fail(source, "/" + it.key(), "unknown key");
    }
    // Starts out with the BodyMaterial defaults, which serve as the fallbacks below.
    SoftBodyBlueprint bp;
    // A mass of 0 would pin the body (BodyMaterial): a file asks for a body that moves.
    bp.mass = number(j, "mass", bp.mass, source, 1e-3f, 1e6f);
    bp.clusterSize = number(j, "clusterSize", bp.clusterSize, source, 0.0f, RADIUS_LIMIT);
    bp.stiffness = number(j, "stiffness", bp.stiffness, source, 0.0f, 1.0f);
    bp.pressure = number(j, "pressure", bp.pressure, source, 0.0f, 1.0f);
    bp.friction = number(j, "friction", bp.friction, source, 0.0f, 10.0f);
    bp.acrossGravityDamping = number(j, "acrossGravityDamping", bp.acrossGravityDamping, source, 0.0f, 1e3f);
    // Kept apart from bp because a generated layout returns its own radius, which is the one
    // stored in that case.
    const float particleRadius = number(j, "particleRadius", bp.particleRadius, source, 1e-4f, RADIUS_LIMIT);

    // An explicit list wins over "shape" and returns early; "shape", "radius", "count" and
    // "layers" may then be present, but their values are not looked at.
    if (j.contains("positions")) {
        const nlohmann::json& list = j["positions"];
        if (!list.is_array() || list.empty())
            fail(source, "/positions", "expected a non-empty array of [x, y, z]");
        if (list.size() > static_cast<size_t>(MAX_PARTICLES))
            fail(source, "/positions",
                 "lists " + std::to_string(list.size()) + " particles; a body has at most " +
                     std::to_string(MAX_PARTICLES));
        bp.restPositions.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            const nlohmann::json& p = list[i];
            const std::string at = "/positions/" + std::to_string(i);
            if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
                fail(source, at, "expected [x, y, z]");
            float v[3];
            for (size_t k = 0; k < 3; ++k) {
                const double d = p[k].get<double>();
                // Compared as a double, before the narrowing to float, and written so that NaN
                // fails.
                if (!(std::fabs(d) <= RADIUS_LIMIT))
                    fail(source, at + "/" + std::to_string(k), between(-RADIUS_LIMIT, RADIUS_LIMIT));
                v[k] = static_cast<float>(d);
            }
            bp.restPositions.push_back({v[0], v[1], v[2]});
        }
        bp.particleRadius = particleRadius;
        return bp;
    }
    if (!j.contains("shape") || !j["shape"].is_string())
        fail(source, "/shape", "expected \"ball\" or \"disc\" (or a \"positions\" list)");
    const std::string shape = j["shape"].get<std::string>();
    const float radius = number(j, "radius", 0.5f, source, 1e-4f, RADIUS_LIMIT);
    ParticleLayout layout;
    // The key blamed when the layout fails or comes out too large: the particle radius sets the
    // number of particles unless "count" does.
    std::string countPath = "/particleRadius";
    try {
        if (shape == "ball" && j.contains("count")) {
            // The range is tested as a double because get<int>() on a huge integer could wrap into
            // the valid range.
            if (!j["count"].is_number_integer() || j["count"].get<double>() < 1 ||
                j["count"].get<double>() > MAX_PARTICLES)
                fail(source, "/count", "expected a whole number from 1 to " + std::to_string(MAX_PARTICLES));
            countPath = "/count";
            // The file's particleRadius is not passed on here, though its range was checked above.
            // No estimate is needed, since the count is already within the limit.
            layout = ballLayoutWithCount(radius, j["count"].get<int>());
        } else if (shape == "ball") {
            checkEstimate(ballEstimate(radius, particleRadius), source, countPath);
            layout = ballLayout(radius, particleRadius);
        } else if (shape == "disc") {
            int layers = 1;
            if (j.contains("layers")) {
                if (!j["layers"].is_number_integer() || j["layers"].get<double>() < 1 ||
                    j["layers"].get<double>() > MAX_LAYERS)
                    fail(source, "/layers",
                         "expected a whole number of layers from 1 to " + std::to_string(MAX_LAYERS));
                layers = j["layers"].get<int>();
            }
            checkEstimate(discEstimate(radius, particleRadius, layers), source, countPath);
            layout = discLayout(radius, particleRadius, layers);
        } else {
            fail(source, "/shape", "unknown shape \"" + shape + "\" (one of: ball, disc)");
        }
    } catch (const std::invalid_argument& e) {
        // Gives a layout's complaint the file and key it belongs to, so that callers have one
        // exception type to catch.
        fail(source, countPath, e.what());
    }
    checkCount(layout.positions.size(), source, countPath);
    bp.restPositions = std::move(layout.positions);
    bp.particleRadius = layout.particleRadius;
    return bp;
}

SoftBodyBlueprint SoftBodyBlueprint::fromText(std::string_view text, const std::string& source) {
    nlohmann::json j;
    try {
        j = parseContentJson(text, source);
    } catch (const ContentError& e) {
        // Rethrown as the derived type, because a handler for BlueprintError would not catch a
        // plain ContentError.
        throw BlueprintError(e.file(), e.jsonPath(), "not valid JSON: " + e.message());
    }
    return fromJson(j, source);
}

std::filesystem::path SoftBodyBlueprint::fileFor(std::string_view resourcePath) {
    const std::string path(resourcePath);
    // The test is on the text alone, so ".." is refused anywhere, even inside a name such as
    // "a..b". An absolute path must go because operator/ would let it replace the assets folder.
    if (path.empty() || path.find("..") != std::string::npos || std::filesystem::path(path).is_absolute())
        throw BlueprintError(path, "", "not a resource path of a blueprint");
    return Engine::current().config().assetsDir / (path + ".json");
}

std::shared_ptr<const SoftBodyBlueprint> SoftBodyBlueprint::load(std::string_view resourcePath) {
    const std::filesystem::path file = fileFor(resourcePath);
    std::string text;
    try {
        text = readFile(file.string());
    } catch (const FileError& e) {
        throw BlueprintError(file.string(), "", e.kind() == FileError::Kind::Missing ? "no such blueprint" : e.why());
    }
    // Nothing is cached: each call reads the file again and returns a new object, const so that
    // several holders can share it.
    return std::make_shared<const SoftBodyBlueprint>(fromText(text, file.string()));
}

Vec3 SoftBodyBlueprint::restPosition(int index) const {
    if (index < 0 || index >= particleCount())
        return {};
    return restPositions[static_cast<size_t>(index)];
}

} // namespace jf
