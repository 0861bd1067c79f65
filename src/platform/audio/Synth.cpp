/*
 * Renders a sound description into float samples and converts them to 16-bit. Layers are added
 * into a shared buffer that grows as needed, each running through oscillator or noise, optional
 * filter and envelope; echo follows, then levels. An effect is finally trimmed and faded out,
 * while music renders its notes at their offsets and folds whatever rings past the loop back onto
 * its start. The seeds come from the description and the note count, so the same input gives the
 * same samples. The order of echo, folding and levels matters, because levels must measure the
 * final mix.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace jf {
namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
// Pitch for "x" hits, also passed for effect layers, where it matters only if a layer follows the
// note.
constexpr double HIT_FREQUENCY = 440.0;
// The last samples of an effect fade out, so a cut echo or a ringing filter cannot click (seconds).
constexpr double END_FADE = 0.01;
// Filter coefficients are recomputed this often while the cutoff moves (samples).
constexpr int FILTER_UPDATE = 16;

// Small deterministic noise source (xorshift32).
class Noise {
public:
    // The multiplication spreads neighbouring seeds far apart. A state of 0 must be avoided,
    // because xorshift would then return 0 forever.
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {
        if (state_ == 0)
            state_ = 1;
    }
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Keeps the upper 24 bits, which a float holds exactly, and maps them to -1 up to just
        // below 1.
        return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

private:
    std::uint32_t state_;
};

// State-variable filter in the topology-preserving form, stable while its cutoff moves.
class SvFilter {
public:
    SvFilter(FilterType type, double q) : type_(type), k_(1.0 / q) {}
    // Must be called before the first process(), as the coefficients start at 0. It leaves the
    // integrator state alone, so the cutoff can move in mid-sound without a restart.
    void setCutoff(double hz) {
        // The tangent grows without bound towards half the sample rate, so the cutoff stops at
        // 0.45 of the rate.
        double g = std::tan(std::numbers::pi * std::min(hz, 0.45 * SAMPLE_RATE) / SAMPLE_RATE);
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    double process(double v0) {
        double v3 = v0 - ic2_;
        double v1 = a1_ * ic1_ + a2_ * v3;
        double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        // The two integrators carry the filter's memory to the next sample; v1 and v2 must be
        // computed from their old values first.
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        switch (type_) {
        case FilterType::Lowpass:
            return v2;
        case FilterType::Highpass:
            return v0 - k_ * v1 - v2;
        case FilterType::Bandpass:
            return v1 * k_; // unity gain at the centre
        case FilterType::None:
            break;
        }
        return v0;
    }

private:
    FilterType type_;
    double k_;
    double a1_ = 0.0, a2_ = 0.0, a3_ = 0.0;
    double ic1_ = 0.0, ic2_ = 0.0;
};

// Softens the jump of a saw or square at the wrap of the phase, which would otherwise alias.
double polyBlep(double t, double dt) {
    // Just after the wrap the result runs from -1 to 0, just before it from 0 to 1. Subtracted
    // from the saw, it pulls both sides of the jump to 0 at the wrap.
    if (t < dt) {
        double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

// Expects a phase t in cycles, 0 up to 1, and the step dt per sample. Noise is produced in
// addLayer and never gets its value here.
double oscillator(Waveform wave, double t, double dt, double duty) {
    switch (wave) {
    case Waveform::Sine:
        return std::sin(TWO_PI * t);
    case Waveform::Triangle: {
        // The quarter-cycle shift makes the triangle start at 0 and rise like the sine: t = 0
        // gives u = 0.25 and 0, t = 0.25 gives the top, 1.
        double u = t + 0.25;
        u -= std::floor(u);
        return 1.0 - 4.0 * std::abs(u - 0.5);
    }
    case Waveform::Saw:
        return 2.0 * t - 1.0 - polyBlep(t, dt);
    case Waveform::Square: {
        double v = t < duty ? 1.0 : -1.0;
        // Phase counted from the falling edge at `duty`, so that edge is softened like the rising
        // one at 0, with the opposite sign.
        double u = t + 1.0 - duty;
        u -= std::floor(u);
        return v + polyBlep(t, dt) - polyBlep(u, dt);
    }
    case Waveform::Noise:
        break;
    }
    return 0.0;
}

double envelopeAt(const Envelope& e, double t, double gate) {
    // Level while the gate is open. An attack or decay of 0 fails its comparison and is skipped,
    // so neither division meets a zero.
    auto open = [&](double s) {
        if (s < e.attack)
            return s / e.attack;
        s -= e.attack;
        if (s < e.decay)
            return e.sustain + (1.0 - e.sustain) * std::pow(1.0 - s / e.decay, double(e.curve));
        return double(e.sustain);
    };
    if (t < gate)
        return open(t);
    if (e.release <= 0.0f)
        return 0.0;
    double x = (t - gate) / e.release;
    // The release scales the level reached when the gate closed: a gate of 0.05 s within an attack
    // of 0.1 s falls from 0.5, without a jump.
    return x >= 1.0 ? 0.0 : open(gate) * std::pow(1.0 - x, double(e.curve));
}

size_t samplesFor(double seconds) {
    return static_cast<size_t>(std::ceil(std::max(0.0, seconds) * SAMPLE_RATE));
}

// Leaves out the release, which addLayer appends to the gate.
double effectGate(const Envelope& e) {
    return double(e.attack) + e.decay + e.hold;
}

// Adds one layer, started at sample `offset` with its gate open for `gate` seconds, into `out`
// (which grows as needed).
void addLayer(const SoundLayer& l, double noteHz, double gate, std::uint32_t seed, double gain, size_t offset,
              std::vector<float>& out) {
    const double length = gate + l.envelope.release;
    const size_t n = samplesFor(length);
    const size_t start = offset + samplesFor(l.delay);
    // Only ever grows, so a short layer does not cut off a longer one already in the buffer.
    if (out.size() < start + n)
        out.resize(start + n, 0.0f);

    const double baseHz = (l.followsNote ? noteHz : l.frequency) * l.ratio * std::exp2(l.detune / 1200.0);
    const bool noise = l.wave == Waveform::Noise;
    Noise rng(seed);
    double held = rng.next();
    SvFilter filter(l.filter.type, l.filter.q);
    const bool filtered = l.filter.type != FilterType::None;
    const bool sweep = filtered && l.filter.cutoffEnd != l.filter.cutoff;
    if (filtered)
        filter.setCutoff(l.filter.cutoff);
    const bool fm = l.fm.index > 0.0f || l.fm.indexEnd > 0.0f;

    double phase = 0.0, modPhase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / SAMPLE_RATE;
        const double progress = length > 0.0 ? t / length : 1.0;
        double hz = baseHz;
        if (l.slide.active) {
            // Progress stops at 1, so the target pitch is held afterwards. With curve 2, half the
            // time covers 1 - 0.25 = 0.75 of the way: -9 of -12 semitones.
            double p = std::min(1.0, t / l.slide.time);
            double shaped = 1.0 - std::pow(1.0 - p, double(l.slide.curve));
            hz *= std::exp2(l.slide.semitones * shaped / 12.0);
        }
        if (l.vibrato.depth > 0.0f && l.vibrato.rate > 0.0f)
            hz *= std::exp2(l.vibrato.depth * std::sin(TWO_PI * l.vibrato.rate * t) / 12.0);
        const double dt = std::min(0.5, hz / SAMPLE_RATE);

        double v;
        if (noise) {
            if (l.frequency <= 0.0f) {
                v = rng.next();
            } else {
                // Uses the layer's own frequency and not hz, so pitch changes leave noise alone.
                // Between wraps the last value is held.
                phase += l.frequency / SAMPLE_RATE;
                if (phase >= 1.0) {
                    phase -= std::floor(phase);
                    held = rng.next();
                }
                v = held;
            }
        } else {
            double t0 = phase;
            if (fm) {
                double index = l.fm.index + (l.fm.indexEnd - l.fm.index) * progress;
                // The index is in radians while phases count cycles, hence the division. The sum
                // can leave 0..1 and must be wrapped for the oscillator.
                t0 += index * std::sin(TWO_PI * modPhase) / TWO_PI;
                t0 -= std::floor(t0);
                // Follows the current hz, so the modulator keeps its ratio through slides and
                // vibrato.
                modPhase += hz * l.fm.ratio / SAMPLE_RATE;
                modPhase -= std::floor(modPhase);
            }
            v = oscillator(l.wave, t0, dt, l.duty);
            phase += dt;
            phase -= std::floor(phase);
        }
        if (filtered) {
            if (sweep && i % FILTER_UPDATE == 0)
                filter.setCutoff(l.filter.cutoff * std::pow(double(l.filter.cutoffEnd) / l.filter.cutoff, progress));
            v = filter.process(v);
        }
        out[start + i] += static_cast<float>(v * envelopeAt(l.envelope, t, gate) * l.gain * gain);
    }
}

// Seconds an echo stays audible (above -60 dB) after the dry sound ends.
double echoTail(const Echo& e) {
    if (e.delay <= 0.0f || e.mix <= 0.0f)
        return 0.0;
    double repeats = 1.0;
    // Solves mix * feedback^n = 0.001 for n. With both at 0.3 that is 4.74, rounded up to 5
    // delays; the result is capped at 3 seconds.
    if (e.feedback > 0.0f)
        repeats = std::ceil(std::log(0.001 / e.mix) / std::log(double(e.feedback)));
    return std::min(3.0, std::max(1.0, repeats) * e.delay);
}

void addEcho(const Echo& e, std::vector<float>& s) {
    if (e.delay <= 0.0f || e.mix <= 0.0f)
        return;
    // A delay of at least one sample makes wet[i - d] an earlier, finished value.
    const size_t d = std::max<size_t>(1, samplesFor(e.delay));
    const size_t dry = s.size();
    s.resize(dry + samplesFor(echoTail(e)), 0.0f);
    std::vector<float> wet(s.size(), 0.0f);
    for (size_t i = d; i < s.size(); ++i)
        wet[i] = (i - d < dry ? s[i - d] : 0.0f) + e.feedback * wet[i - d];
    // Kept apart from the loop above, which must read the dry samples before any echo is mixed
    // into them.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] += e.mix * wet[i];
}

float loudestSample(const std::vector<float>& s) {
    float loudest = 0.0f;
    for (float v : s)
        loudest = std::max(loudest, std::abs(v));
    return loudest;
}

// RMS level of the loudest 100 ms; a shorter sound counts as followed by silence, as the ear hears it.
double loudestStretch(const std::vector<float>& s) {
    const size_t window = SAMPLE_RATE / 10;
    double sum = 0.0, loudest = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        // A running sum of squares: the new sample enters and the one leaving the window is taken
        // off, so one pass suffices.
        sum += double(s[i]) * s[i];
        if (i >= window)
            sum -= double(s[i - window]) * s[i - window];
        loudest = std::max(loudest, sum);
    }
    return std::sqrt(std::max(0.0, loudest) / double(window));
}

void applyLevels(const Levels& levels, std::vector<float>& s) {
    double scale = levels.gain;
    if (levels.peak > 0.0f) {
        float loudest = loudestSample(s);
        if (loudest > 0.0f)
            scale = levels.peak / loudest;
    } else if (levels.loudness < 0.0f) {
        double rms = loudestStretch(s);
        float loudest = loudestSample(s);
        // Takes the smaller of two factors. For -12 dB (0.251), an RMS of 0.1 asks for 2.51, but a
        // loudest sample of 0.5 allows only 0.97 / 0.5 = 1.94.
        if (rms > 0.0)
            scale = std::min(std::pow(10.0, levels.loudness / 20.0) / rms, double(LOUDNESS_PEAK_LIMIT) / loudest);
    }
    for (float& v : s)
        v = std::clamp(static_cast<float>(v * scale), -1.0f, 1.0f);
}

// Renders the note into its own buffer, so the instrument's echo acts on this note alone. Adding
// noteSeed to the layer's seed varies the noise from note to note.
void addInstrument(const EffectDescription& instrument, double noteHz, double gate, std::uint32_t noteSeed, double gain,
                   size_t offset, std::vector<float>& out) {
    std::vector<float> note;
    for (const SoundLayer& l : instrument.layers)
        addLayer(l, noteHz, gate, l.seed + noteSeed, gain * instrument.levels.gain, 0, note);
    addEcho(instrument.echo, note);
    if (out.size() < offset + note.size())
        out.resize(offset + note.size(), 0.0f);
    for (size_t i = 0; i < note.size(); ++i)
        out[offset + i] += note[i];
}

} // namespace

std::vector<float> renderEffect(const EffectDescription& effect) {
    std::vector<float> s;
    for (const SoundLayer& l : effect.layers)
        addLayer(l, HIT_FREQUENCY, effectGate(l.envelope), l.seed, 1.0, 0, s);
    addEcho(effect.echo, s);
    applyLevels(effect.levels, s);
    // Samples that round to zero in 16 bits are silence: the sound ends before them.
    size_t end = s.size();
    // Comes after applyLevels, since only the final level tells what rounds to zero, and before
    // the fade, which has to sit at the real end.
    while (end > 0 && std::abs(s[end - 1]) * 32767.0f < 0.5f)
        --end;
    s.resize(end);
    const size_t fade = std::min(s.size(), samplesFor(END_FADE));
    // Counts back from the end: i = 0 silences the last sample, and the factor rises towards 1
    // further in.
    for (size_t i = 0; i < fade; ++i)
        s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return s;
}

std::vector<float> renderMusic(const MusicDescription& music) {
    const double secondsPerBeat = 60.0 / music.tempo;
    // At least one sample, because the folding below takes a remainder by this length.
    const size_t loop = std::max<size_t>(1, static_cast<size_t>(std::llround(music.seconds() * SAMPLE_RATE)));
    std::vector<float> s(loop, 0.0f);
    std::uint32_t noteIndex = 0;
    for (const MusicTrack& track : music.tracks) {
        const EffectDescription& instrument = music.instruments.at(track.instrument);
        for (const MusicNote& note : track.notes) {
            size_t offset = static_cast<size_t>(std::llround(note.startBeat * secondsPerBeat * SAMPLE_RATE));
            double hz = note.frequency > 0.0f ? note.frequency : HIT_FREQUENCY;
            addInstrument(instrument, hz, note.lengthBeats * secondsPerBeat, 7919u * ++noteIndex, track.gain, offset,
                          s);
        }
    }
    addEcho(music.echo, s);
    // Notes and echo that ring past the end continue at the start, as they would when the loop
    // repeats; a tail longer than the loop wraps several times. Levels follow, since these sums
    // can raise the peak.
    for (size_t i = loop; i < s.size(); ++i)
        s[i % loop] += s[i];
    s.resize(loop);
    applyLevels(music.levels, s);
    return s;
}

std::vector<float> renderSound(const SoundDescription& sound) {
    if (const auto* e = std::get_if<EffectDescription>(&sound))
        return renderEffect(*e);
    return renderMusic(std::get<MusicDescription>(sound));
}

std::vector<std::int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

std::vector<std::int16_t> resample(const std::vector<std::int16_t>& samples, float pitch) {
    if (samples.empty() || pitch <= 0.0f)
        return {};
    const size_t n = samples.size();
    // Keeps the last read position within the input: 100 samples at pitch 2 give floor(49.5) + 1 =
    // 50, the last at position 98.
    const size_t outSize = static_cast<size_t>(std::floor(double(n - 1) / pitch)) + 1;
    std::vector<std::int16_t> out(outSize);
    // Neighbours beyond either end count as silence.
    auto at = [&](long long i) { return i < 0 || i >= (long long)n ? 0.0 : double(samples[size_t(i)]); };
    for (size_t k = 0; k < outSize; ++k) {
        double pos = double(k) * pitch;
        long long i = static_cast<long long>(std::floor(pos));
        double f = pos - double(i);
        double p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // Catmull-Rom cubic: it passes exactly through p1 at f = 0 and p2 at f = 1. Between them
        // it can overshoot, hence the clamp below.
        double v =
            p1 + 0.5 * f * (p2 - p0 + f * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3 + f * (3.0 * (p1 - p2) + p3 - p0)));
        out[k] = static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
    }
    return out;
}

} // namespace jf
