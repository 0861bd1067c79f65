/*
 * Registers the camera component types in one batch, guarded by a process-wide flag.
 */
#include "camera/CameraComponents.h"

#include "camera/CameraFollow.h"
#include "camera/CameraFollowYWithinHorizontalBounds.h"
#include "camera/CameraZoomOutToShowBounds.h"
#include "camera/ControllingCameraAspectScript.h"
#include "platform/content/ComponentRegistry.h"

#include <mutex>

namespace jf {

void registerCameraComponents() {
    // Callers on other threads wait until a running registration ends; if it throws, the flag
    // stays unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, registerTypes<CameraFollowYWithinHorizontalBounds, CameraZoomOutToShowBounds,
                                       ControllingCameraAspectScript, CameraFollow, FollowBestPlayer, TrackGameObject>);
}

} // namespace jf
