#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundDescription.h"

#include <cstdint>
#include <vector>

namespace jf {

// The game's own sound synthesiser: descriptions in, mono samples at SAMPLE_RATE out. Pure and
// deterministic (noise comes from each layer's seed), so a sound renders to the same samples on
// every run.

// An effect's samples in -1..1, ending in silence.
std::vector<float> renderEffect(const EffectDescription& effect);
// Exactly one pass of the loop: notes and echoes that ring past its end are added to its start,
// so the samples repeat without a seam. A hit ("x") plays layers that follow the note at A4.
std::vector<float> renderMusic(const MusicDescription& music);
std::vector<float> renderSound(const SoundDescription& sound);

std::vector<std::int16_t> toPcm16(const std::vector<float>& samples);
// Plays `samples` `pitch` times as fast (higher and shorter above 1), by cubic interpolation.
std::vector<std::int16_t> resample(const std::vector<std::int16_t>& samples, float pitch);

} // namespace jf
