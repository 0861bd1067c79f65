#pragma once

namespace jf {

// Registers SoftBodySolver, SoftBodyActor, SoftBodyCollider and SoftBodySkin with their editor fields.
void registerSoftBodyComponents();

} // namespace jf
