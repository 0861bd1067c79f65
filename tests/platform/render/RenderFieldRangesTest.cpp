/*
 * Loads a one-component prefab per case and checks whether its field values are accepted. A value
 * out of range has to stop the load with a ContentError that carries the file, the JSON path of
 * the field and a readable reason, and has to leave the scene empty. Each case is a row of data,
 * so another range needs one more row and no new test body.
 */
#include "platform/content/ContentError.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace jf {
namespace {

struct FieldCase {
    const char* component; // one entry of "components"
    const char* path;      // of the error; empty when it loads
    // A piece of the message, not the whole text, so the wording around it may change.
    const char* words;
};

class RenderFieldRangeTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(RenderFieldRangeTest, ValuesOutsideAFieldsRangeFailTheLoadNamingFileAndPath) {
    // Makes the component type names known before the prefab is read. It runs for each case, so
    // registering again has to be harmless.
    registerRenderComponents();
    test::TempDir assets;
    test::writeFile(assets / "Prefabs/Effect.json", std::string(R"({"components": [)") + GetParam().component + "]}");
    Engine engine{EngineConfig{assets.path(), assets.path()}};
    try {
        instantiate(*Resources::load("Prefabs/Effect"));
        // Reached only when nothing was thrown, so a case that expects an error path fails here.
        EXPECT_STREQ(GetParam().path, "") << "accepted " << GetParam().component;
    } catch (const ContentError& e) {
        EXPECT_NE(e.file().find("Effect.json"), std::string::npos) << e.what();
        EXPECT_EQ(e.jsonPath(), GetParam().path) << e.what();
        EXPECT_NE(e.message().find(GetParam().words), std::string::npos) << e.what();
        // A failed load must not leave a half-built object in the scene.
        EXPECT_EQ(engine.activeScene().rootCount(), 0);
    }
}

// Some values test the conversion as well as the range: 1099511627776 is 2 to the power 40, which
// cut to 32 bits would become 0 and pass, and 1e39 exceeds the largest float, about 3.4e38. With
// two bursts, the path has to name index 1, the one at fault, and not just the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderFieldRangeTest,
    ::testing::Values(
        FieldCase{R"({"type": "Camera", "fieldOfView": 0})", "/components/0/fieldOfView", "between 1 and 179"},
        FieldCase{R"({"type": "Camera", "fieldOfView": 180})", "/components/0/fieldOfView", "between 1 and 179"},
        FieldCase{R"({"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 1000})", "", ""},
        FieldCase{R"({"type": "Camera", "nearClipPlane": 0})", "/components/0/nearClipPlane", "must lie between"},
        FieldCase{R"({"type": "Camera", "farClipPlane": -5})", "/components/0/farClipPlane", "must lie between"},
        FieldCase{R"({"type": "ParticleSystem", "maxParticles": 300, "bursts": [{"time": 0, "count": 90}]})", "", ""},
        FieldCase{R"({"type": "ParticleSystem", "maxParticles": 1000000})", "/components/0/maxParticles",
                  "between 0 and 10000"},
        FieldCase{R"({"type": "ParticleSystem", "maxParticles": -1})", "/components/0/maxParticles", "between"},
        FieldCase{R"({"type": "ParticleSystem", "bursts": [{"count": 5}, {"time": 0, "count": 2000000000}]})",
                  "/components/0/bursts/1/count", "between 0 and 10000"},
        FieldCase{R"({"type": "ParticleSystem", "bursts": [{"time": -1, "count": 5}]})", "/components/0/bursts/0/time",
                  "between 0 and 3600"},
        FieldCase{R"({"type": "ParticleSystem", "bursts": [{"time": 0, "count": 1099511627776}]})",
                  "/components/0/bursts/0/count", "between 0 and 10000"},
        FieldCase{R"({"type": "ParticleSystem", "rateOverTime": 1e9})", "/components/0/rateOverTime", "between"},
        FieldCase{R"({"type": "ParticleSystem", "coneAngle": 720})", "/components/0/coneAngle", "between 0 and 180"},
        FieldCase{R"({"type": "ParticleSystem", "gravityModifier": 1e39})", "/components/0/gravityModifier", "between"},
        FieldCase{R"({"type": "ParticleSystem", "startSizeMin": -0.1})", "/components/0/startSizeMin", "between"},
        FieldCase{R"({"type": "ParticleSystem", "startColors": [[1, 1e39, 1]]})", "/components/0/startColors/0/1",
                  "out of range"}));

} // namespace
} // namespace jf
