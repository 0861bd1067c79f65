#include "tile_grid/InputManager.h"

#include <stdexcept>

namespace jf {

void captureEngineScreenshot(const std::string& name) {
    throw std::runtime_error("Screenshot \"" + name + "\": this build has no screen read-back");
}

} // namespace jf
