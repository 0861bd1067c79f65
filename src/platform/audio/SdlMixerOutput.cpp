/*
 * Plays clips on SDL_mixer channels and keeps, per channel, the clip together with the chunk
 * pointing into its samples. open() starts SDL audio, then the mixer, then lays out the channels;
 * the destructor undoes this in reverse. Finished channels are noticed by polling: requests and
 * queries call collect() first, so a finished voice stays in memory until the next such call.
 * musicChannel_ names the current loop and is -1 once that loop is merely fading out.
 */
#include "platform/audio/SdlMixerOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

namespace jf {
namespace {

constexpr int EFFECTS_GROUP = 1;

// Maps 0..1 to SDL_mixer's 0..128, so 0.6 gives 76.8 and rounds to 77.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Negative times become 0, which callers take as no fade at all.
int milliseconds(float seconds) {
    return std::max(0, static_cast<int>(std::lround(seconds * 1000.0f)));
}

} // namespace

SdlMixerOutput::SdlMixerOutput(const Settings& settings) : voices_(MUSIC_CHANNELS + settings.effectChannels) {}

std::unique_ptr<SdlMixerOutput> SdlMixerOutput::open(const Settings& settings, std::string& error) {
    // Override priority lets the setting win over the environment variable. The hint is reset
    // right after the init, whether or not it succeeded, so it does not affect later ones.
    if (!settings.driver.empty())
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, settings.driver.c_str(), SDL_HINT_OVERRIDE);
    int initialised = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (!settings.driver.empty())
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (initialised != 0) {
        error = std::string("SDL audio: ") + SDL_GetError();
        return nullptr;
    }
    // Mono 16 bit at the synthesiser's rate, whatever the card does: SDL converts behind the mixer.
    if (Mix_OpenAudioDevice(SAMPLE_RATE, AUDIO_S16SYS, 1, std::max(64, settings.bufferSamples), nullptr, 0) != 0) {
        error = std::string("SDL_mixer: ") + Mix_GetError();
        // Balances the init above, since no object exists yet whose destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL_mixer marks a paused channel with the tick count, so a pause in the first millisecond
    // after SDL started would not hold.
    while (SDL_GetTicks64() == 0)
        SDL_Delay(1);
    std::unique_ptr<SdlMixerOutput> out(new SdlMixerOutput(settings));
    const int channels = static_cast<int>(out->voices_.size());
    // With 16 effect channels there are 18 in all: 0 and 1 are reserved, so a play on "any free
    // channel" cannot take them, and 2 to 17 form the effects group.
    Mix_AllocateChannels(channels);
    Mix_ReserveChannels(MUSIC_CHANNELS);
    Mix_GroupChannels(MUSIC_CHANNELS, channels - 1, EFFECTS_GROUP);
    const char* driver = SDL_GetCurrentAudioDriver();
    out->driver_ = driver ? driver : "";
    return out;
}

SdlMixerOutput::~SdlMixerOutput() {
    // Channels stop first, then chunks are freed, then the mixer closes, so nothing reads samples
    // that are already gone.
    Mix_HaltChannel(-1);
    for (int c = 0; c < static_cast<int>(voices_.size()); ++c)
        release(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Freeing the chunk leaves the samples alone, as they belong to the clip; the clip reference is
// dropped only afterwards.
void SdlMixerOutput::release(int channel) {
    Voice& v = voices_[static_cast<size_t>(channel)];
    if (v.chunk)
        Mix_FreeChunk(v.chunk);
    v = {};
}

// SDL_mixer reports a paused channel as playing, so held sounds keep their voices.
void SdlMixerOutput::collect() {
    for (int c = 0; c < static_cast<int>(voices_.size()); ++c)
        if (voices_[static_cast<size_t>(c)].chunk && !Mix_Playing(c))
            release(c);
    if (musicChannel_ >= 0 && !voices_[static_cast<size_t>(musicChannel_)].chunk)
        musicChannel_ = -1;
}

// Each play gets its own chunk because the volume is set on the chunk: one clip can sound at two
// volumes at once. Null means an empty clip or a failed load.
Mix_Chunk* SdlMixerOutput::chunkFor(const AudioClip& clip, float volume) {
    if (clip.samples.empty())
        return nullptr;
    // SDL_mixer only reads the samples; the clip outlives the chunk (see Voice).
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip.samples.data()));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(bytes, static_cast<Uint32>(clip.samples.size() * sizeof(std::int16_t)));
    if (chunk)
        Mix_VolumeChunk(chunk, mixerVolume(volume));
    return chunk;
}

void SdlMixerOutput::playEffect(std::shared_ptr<const AudioClip> clip, float volume) {
    collect();
    if (!clip)
        return;
    Mix_Chunk* chunk = chunkFor(*clip, volume);
    if (!chunk)
        return;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        // Every effect channel is busy, so the longest-playing one is cut. Its voice must be
        // released before the slot is overwritten below, or its chunk would leak.
        int oldest = Mix_GroupOldest(EFFECTS_GROUP);
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            release(oldest);
            channel = Mix_PlayChannel(oldest, chunk, 0);
        }
    }
    if (channel < 0) {
        Mix_FreeChunk(chunk);
        return;
    }
    // A channel started during a pause would sound at once, so it is held until resume().
    if (paused_)
        Mix_Pause(channel);
    voices_[static_cast<size_t>(channel)] = {std::move(clip), chunk};
}

void SdlMixerOutput::stopEffects() {
    Mix_HaltGroup(EFFECTS_GROUP);
    collect();
}

void SdlMixerOutput::playMusic(std::shared_ptr<const AudioClip> clip, float volume, float fadeSeconds) {
    collect();
    // Read before stopMusic() resets it. A loop on channel 0 sends the next to 1 and the reverse;
    // with no current loop, 0 is used unless a fading loop still occupies it.
    const int current = musicChannel_;
    stopMusic(fadeSeconds);
    if (!clip)
        return;
    // The other channel than the loop fading out now; a loop still fading out from before is cut.
    int next = current >= 0 ? 1 - current : (voices_[0].chunk ? 1 : 0);
    Mix_HaltChannel(next);
    release(next);
    Mix_Chunk* chunk = chunkFor(*clip, volume);
    if (!chunk)
        return;
    int ms = milliseconds(fadeSeconds);
    // The loop count of -1 repeats the chunk endlessly.
    int channel = ms > 0 ? Mix_FadeInChannel(next, chunk, -1, ms) : Mix_PlayChannel(next, chunk, -1);
    if (channel < 0) {
        Mix_FreeChunk(chunk);
        return;
    }
    if (paused_)
        Mix_Pause(channel);
    voices_[static_cast<size_t>(channel)] = {std::move(clip), chunk};
    musicChannel_ = channel;
}

void SdlMixerOutput::setMusicVolume(float volume) {
    collect();
    // A loop that is fading out keeps its own volume; only the current one changes.
    if (musicChannel_ >= 0)
        Mix_VolumeChunk(voices_[static_cast<size_t>(musicChannel_)].chunk, mixerVolume(volume));
}

void SdlMixerOutput::stopMusic(float fadeSeconds) {
    collect();
    if (musicChannel_ < 0)
        return;
    int ms = milliseconds(fadeSeconds);
    // During a pause the loop is cut instead of faded, so no remainder of it is heard after
    // resume().
    if (ms > 0 && !paused_) {
        Mix_FadeOutChannel(musicChannel_, ms);
    } else {
        Mix_HaltChannel(musicChannel_);
        release(musicChannel_);
    }
    // A fading channel keeps its voice until collect() finds it finished.
    musicChannel_ = -1;
}

void SdlMixerOutput::pause() {
    paused_ = true;
    Mix_Pause(-1);
}

void SdlMixerOutput::resume() {
    paused_ = false;
    Mix_Resume(-1);
}

int SdlMixerOutput::playingEffects() {
    collect();
    int n = 0;
    for (int c = MUSIC_CHANNELS; c < static_cast<int>(voices_.size()); ++c)
        n += voices_[static_cast<size_t>(c)].chunk ? 1 : 0;
    return n;
}

std::shared_ptr<const AudioClip> SdlMixerOutput::music() {
    collect();
    return musicChannel_ >= 0 ? voices_[static_cast<size_t>(musicChannel_)].clip : nullptr;
}

bool SdlMixerOutput::musicFadingOut() {
    collect();
    // A voice on a music channel that is not the current one can only be a loop on its way out.
    for (int c = 0; c < MUSIC_CHANNELS; ++c)
        if (c != musicChannel_ && voices_[static_cast<size_t>(c)].chunk)
            return true;
    return false;
}

} // namespace jf
