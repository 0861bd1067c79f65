#include "platform/softbody/SoftBodyBlueprint.h"

#include "platform/core/Engine.h"
#include "platform/softbody/ParticleLayout.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace jf {
namespace {

[[noreturn]] void fail(const std::string& source, const std::string& path, const std::string& what) {
    throw BlueprintError(source + ": " + path + ": " + what);
}

float number(const nlohmann::json& j, const char* key, float fallback, const std::string& source, float min,
             float max) {
    if (!j.contains(key))
        return fallback;
    const nlohmann::json& v = j[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        fail(source, std::string("/") + key, "expected a number");
    const float f = v.get<float>();
    if (f < min || f > max)
        fail(source, std::string("/") + key, "must lie between " + std::to_string(min) + " and " + std::to_string(max));
    return f;
}

} // namespace

SoftBodyBlueprint SoftBodyBlueprint::fromJson(const nlohmann::json& j, const std::string& source) {
    if (!j.is_object())
        fail(source, "", "expected an object");
    static const char* known[] = {"shape", "radius",      "count",     "particleRadius", "layers",  "positions",
                                  "mass",  "clusterSize", "stiffness", "pressure",       "friction"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known)
            ok = ok || it.key() == k;
        if (!ok)
            fail(source, "/" + it.key(), "unknown key");
    }
    SoftBodyBlueprint bp;
    bp.mass = number(j, "mass", bp.mass, source, 0.0f, 1e9f);
    bp.clusterSize = number(j, "clusterSize", bp.clusterSize, source, 0.0f, 1e6f);
    bp.stiffness = number(j, "stiffness", bp.stiffness, source, 0.0f, 1.0f);
    bp.pressure = number(j, "pressure", bp.pressure, source, 0.0f, 1.0f);
    bp.friction = number(j, "friction", bp.friction, source, 0.0f, 10.0f);

    try {
        if (j.contains("positions")) {
            const nlohmann::json& list = j["positions"];
            if (!list.is_array() || list.empty())
                fail(source, "/positions", "expected a non-empty array of [x, y, z]");
            for (size_t i = 0; i < list.size(); ++i) {
                const nlohmann::json& p = list[i];
                if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
                    fail(source, "/positions/" + std::to_string(i), "expected [x, y, z]");
                bp.restPositions.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
            }
            bp.particleRadius = number(j, "particleRadius", bp.particleRadius, source, 1e-4f, 1e3f);
            return bp;
        }
        if (!j.contains("shape") || !j["shape"].is_string())
            fail(source, "/shape", "expected \"ball\" or \"disc\" (or a \"positions\" list)");
        const std::string shape = j["shape"].get<std::string>();
        const float radius = number(j, "radius", 0.5f, source, 1e-4f, 1e3f);
        ParticleLayout layout;
        if (shape == "ball" && j.contains("count")) {
            if (!j["count"].is_number_integer() || j["count"].get<long long>() < 1 ||
                j["count"].get<long long>() > 20000)
                fail(source, "/count", "expected a whole number from 1 to 20000");
            layout = ballLayoutWithCount(radius, j["count"].get<int>());
        } else if (shape == "ball") {
            layout = ballLayout(radius, number(j, "particleRadius", bp.particleRadius, source, 1e-4f, 1e3f));
        } else if (shape == "disc") {
            int layers = 1;
            if (j.contains("layers")) {
                if (!j["layers"].is_number_integer())
                    fail(source, "/layers", "expected a whole number");
                layers = j["layers"].get<int>();
            }
            layout = discLayout(radius, number(j, "particleRadius", bp.particleRadius, source, 1e-4f, 1e3f), layers);
        } else {
            fail(source, "/shape", "unknown shape \"" + shape + "\" (one of: ball, disc)");
        }
        bp.restPositions = std::move(layout.positions);
        bp.particleRadius = layout.particleRadius;
    } catch (const std::invalid_argument& e) {
        fail(source, "", e.what());
    }
    return bp;
}

SoftBodyBlueprint SoftBodyBlueprint::fromText(std::string_view text, const std::string& source) {
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded())
        fail(source, "", "not valid JSON");
    return fromJson(j, source);
}

std::shared_ptr<const SoftBodyBlueprint> SoftBodyBlueprint::load(std::string_view resourcePath) {
    const std::string path(resourcePath);
    if (path.empty() || path.find("..") != std::string::npos)
        throw BlueprintError("blueprint path \"" + path + "\" is not a resource path");
    const std::filesystem::path file = Engine::current().config().assetsDir / (path + ".json");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw BlueprintError(file.string() + ": no such blueprint");
    std::ostringstream text;
    text << in.rdbuf();
    return std::make_shared<const SoftBodyBlueprint>(fromText(text.str(), file.string()));
}

Vec3 SoftBodyBlueprint::restPosition(int index) const {
    if (index < 0 || index >= particleCount())
        return {};
    return restPositions[static_cast<size_t>(index)];
}

} // namespace jf
