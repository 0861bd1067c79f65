// Soft-body blueprints from arbitrary bytes: a bad one is a BlueprintError, never a crash.
#include "FuzzTarget.h"
#include "platform/softbody/SoftBodyBlueprint.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const auto bp =
            jf::SoftBodyBlueprint::fromText(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz.json");
        for (int i = 0; i <= bp.particleCount(); ++i)
            bp.restPosition(i);
    } catch (const jf::BlueprintError&) {
    }
    return 0;
}
