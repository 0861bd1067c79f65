/*
 * Ties a track to its component's lifetime through the audio service: start() makes it the chosen
 * loop, and onDestroy() fades it out if it still is.
 */
#include "platform/audio/MusicLoop.h"

#include "platform/audio/Audio.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"

namespace jf {

void MusicLoop::start() {
    if (!track.empty())
        Audio::current().playMusic(track, volume, fadeSeconds);
}

// The service lookup may give null, in which case there is nothing to stop.
void MusicLoop::onDestroy() {
    // Another scene's loop may have taken over already; only ours is stopped.
    Audio* audio = Engine::current().findService<Audio>();
    if (audio && !track.empty() && audio->music() == track)
        audio->stopMusic(fadeSeconds);
}

void MusicLoop::describe(ComponentBuilder<MusicLoop>& b) {
    b.name("MusicLoop")
        .field("track", &MusicLoop::track)
        .field("volume", &MusicLoop::volume)
        .field("fadeSeconds", &MusicLoop::fadeSeconds);
}

} // namespace jf
