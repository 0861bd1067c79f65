/*
 * Answers with the render system's screen size while an engine is current, otherwise with 540 x
 * 960.
 */
#include "platform/render/Screen.h"

#include "platform/core/Engine.h"
#include "platform/render/RenderSystem.h"

namespace jf {

int Screen::width() {
    return Engine::tryCurrent() ? RenderSystem::current().screenWidth() : 540;
}

int Screen::height() {
    return Engine::tryCurrent() ? RenderSystem::current().screenHeight() : 960;
}

} // namespace jf
