#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace jf {

// A sound as written in assets/Sounds/<Name>.json, checked and with every default filled in.
// Times are in seconds, frequencies in hertz, levels are linear gains (1 = full scale).

enum class Waveform { Sine, Triangle, Square, Saw, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

// Level over time. The gate opens at the start of the layer and closes after attack + decay + hold
// (for a note of a music track: after the note's length); the release starts at the level reached.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.0f; // level kept while the gate stays open, 0..1
    float hold = 0.0f;
    float release = 0.05f;
    // Shape of decay and release: 1 falls in a straight line, higher values fall fast, then slowly.
    float curve = 2.0f;
};

// Glide of the pitch from the layer's start frequency to a target, reached after `time` and held.
struct PitchSlide {
    bool active = false;
    float semitones = 0.0f; // target relative to the start frequency (negative falls)
    float time = 0.1f;
    float curve = 1.0f; // 1 glides evenly (in octaves per second), higher values arrive fast
};

struct Vibrato {
    float rate = 0.0f;  // Hz
    float depth = 0.0f; // semitones each way
};

// Phase modulation by a sine at `ratio` times the layer's frequency: bells, plucks and metallic tones.
struct FrequencyModulation {
    float ratio = 1.0f;
    float index = 0.0f;    // modulation depth at the start, in radians
    float indexEnd = 0.0f; // depth at the end of the layer
};

// Resonant filter whose cutoff moves exponentially from `cutoff` to `cutoffEnd` over the layer.
struct Filter {
    FilterType type = FilterType::None;
    float cutoff = 1000.0f;
    float cutoffEnd = 1000.0f;
    float q = 0.707f;
};

struct SoundLayer {
    Waveform wave = Waveform::Sine;
    float frequency = 440.0f; // Hz; for noise, how often a new random value is drawn (0 = every sample)
    // A layer of an instrument that gives no frequency of its own plays the note of the track.
    bool followsNote = false;
    float ratio = 1.0f;  // times the frequency (or the note): partials of a bell, octaves of a bass
    float detune = 0.0f; // cents
    float duty = 0.5f;   // square wave: fraction of the cycle spent high
    PitchSlide slide;
    Vibrato vibrato;
    FrequencyModulation fm;
    Filter filter;
    Envelope envelope;
    float gain = 1.0f;
    float delay = 0.0f; // start after the sound's start
    std::uint32_t seed = 0;
};

// Feedback echo added to the whole sound.
struct Echo {
    float delay = 0.0f; // 0 = none
    float feedback = 0.3f;
    float mix = 0.3f;
};

// How loud a rendered sound ends up: scaled by `gain`, or brought to a peak or a loudness.
struct Levels {
    float gain = 1.0f;
    float peak = 0.0f; // when above 0, the loudest sample gets this level
    // When below 0, the loudest 100 ms get this RMS level in dB of full scale (-12 is a lively
    // effect), though no sample goes above LOUDNESS_PEAK_LIMIT.
    float loudness = 0.0f;
};
constexpr float LOUDNESS_PEAK_LIMIT = 0.97f;

// A one-shot effect: a few layers mixed, then echo and levels.
struct EffectDescription {
    std::vector<SoundLayer> layers;
    Echo echo;
    Levels levels;
};

struct MusicNote {
    double startBeat = 0.0;
    double lengthBeats = 1.0;
    float frequency = 0.0f; // 0 = a hit at the instrument's own pitch
};

struct MusicTrack {
    std::string instrument;
    float gain = 1.0f;
    std::vector<MusicNote> notes; // already repeated over the whole loop
};

// A loop: tracks of notes played by instruments (effect descriptions whose layers follow the note).
struct MusicDescription {
    float tempo = 120.0f; // beats per minute
    double beats = 16.0;  // length of the loop
    std::map<std::string, EffectDescription> instruments;
    std::vector<MusicTrack> tracks;
    Echo echo;
    Levels levels;
    double seconds() const { return beats * 60.0 / tempo; }
};

using SoundDescription = std::variant<EffectDescription, MusicDescription>;

// Reads a sound description; a file with "tracks" is music, any other an effect. Bad input throws
// a ContentError naming `file` and the JSON path of the offending value.
SoundDescription parseSoundDescription(const nlohmann::json& root, const std::string& file);

// Frequency of a note name such as "C4", "F#3" or "Bb5" (A4 = 440 Hz); 0 when it is not one.
float noteFrequency(const std::string& name);

} // namespace jf
