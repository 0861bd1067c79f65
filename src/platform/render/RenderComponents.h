#pragma once

namespace jf {

// Registers Camera, MeshFilter, MeshRenderer, SkinnedMeshRenderer, LineRenderer, TrailRenderer and
// ParticleSystem (with their editor fields, below their base Renderer) with the component registry. Runs
// once per process; later calls do nothing.
void registerRenderComponents();

} // namespace jf
