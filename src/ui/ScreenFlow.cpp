#include "ui/ScreenFlow.h"

#include "utils/TransformUtils.h"

namespace jf {

namespace {

// Deep enough for any scene: the game manager may sit anywhere in it.
constexpr int WHOLE_SCENE_DEPTH = 64;

} // namespace

ScreenFlow* ScreenFlow::findInScene() {
    return TransformUtils::findInScene<ScreenFlow>(WHOLE_SCENE_DEPTH);
}

} // namespace jf
