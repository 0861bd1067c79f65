/*
 * Registers the render component types in a single thread-safe step that repeated calls skip.
 */
#include "platform/render/RenderComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/TrailRenderer.h"

#include <mutex>

namespace jf {

void registerRenderComponents() {
    static std::once_flag once;
    // Concurrent callers wait until the first has finished. If registration throws, the flag stays
    // unset and the next call tries again.
    std::call_once(once, registerTypes<Camera, MeshFilter, Renderer, MeshRenderer, SkinnedMeshRenderer, LineRenderer,
                                       TrailRenderer, ParticleSystem>);
}

} // namespace jf
