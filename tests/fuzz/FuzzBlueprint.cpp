// Soft-body blueprints from arbitrary bytes: a bad one is a BlueprintError, never a crash, and one
// that is read has particles, all at finite rest positions, and a finite material the solver can use.
#include "FuzzTarget.h"
#include "platform/softbody/SoftBodyBlueprint.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto bp =
            jf::SoftBodyBlueprint::fromText(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz.json");
        check(bp.particleCount() > 0);
        for (int i = 0; i < bp.particleCount(); ++i) {
            const jf::Vec3 p = bp.restPosition(i);
            check(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
        check(std::isfinite(bp.particleRadius) && bp.particleRadius > 0.0f);
        check(std::isfinite(bp.mass) && std::isfinite(bp.clusterSize) && std::isfinite(bp.friction));
    } catch (const jf::BlueprintError&) {
    }
    return 0;
}
