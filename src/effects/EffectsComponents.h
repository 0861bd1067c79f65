#pragma once

namespace jf {

// Registers the visual effect components (gradients, colour cycling, ring, masks, particle
// auto-destroy, DynamicMesh) with their editor fields. Call after registerRenderComponents().
void registerEffectsComponents();

} // namespace jf
