/*
 * Hands the four soft-body component types to the component registry, behind a once-flag so that
 * repeated or concurrent calls still register them a single time.
 */
#include "platform/softbody/SoftBodyComponents.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/softbody/SoftBodyActor.h"
#include "platform/softbody/SoftBodyCollider.h"
#include "platform/softbody/SoftBodySkin.h"
#include "platform/softbody/SoftBodySolver.h"

#include <mutex>

namespace jf {

void registerSoftBodyComponents() {
    static std::once_flag once;
    std::call_once(once, registerTypes<SoftBodySolver, SoftBodyActor, SoftBodyCollider, SoftBodySkin>);
}

} // namespace jf
