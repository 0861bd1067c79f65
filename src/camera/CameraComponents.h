#pragma once

namespace jf {

// Registers the camera rigs (CameraFollow, CameraFollowYWithinHorizontalBounds, CameraZoomOutToShowBounds,
// ControllingCameraAspectScript, FollowBestPlayer, TrackGameObject). Runs once per process; later calls
// do nothing.
void registerCameraComponents();

} // namespace jf
