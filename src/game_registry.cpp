#include "game_registry.h"

namespace jf {

void registerAllComponents() {}

std::unique_ptr<Frontend> makeFrontend(const Options&, Engine&) {
    return nullptr;
}

void onEngineReady(Engine&, const Options&) {}

} // namespace jf
