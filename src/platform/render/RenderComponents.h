#pragma once

namespace jf {

// Registers Camera, MeshFilter, MeshRenderer, SkinnedMeshRenderer, LineRenderer, TrailRenderer and
// ParticleSystem (with their editor fields) with the component registry. Call once at start-up.
void registerRenderComponents();

} // namespace jf
