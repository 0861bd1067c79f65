/*
 * Turns the JSON of a sound file into a checked description, either a one-shot effect or a music
 * loop. parseSoundDescription wraps the root in a Reader and picks the branch; the read functions
 * then descend through child Readers, which carry the file name and JSON path along so that a
 * failure names the offending value. Many defaults are the member initialisers of the description
 * structs, passed in as fallbacks. Instruments are read before tracks, because a track must name
 * an existing one. Patterns are repeated over the whole loop here, so the synthesizer gets a flat
 * list of notes.
 */
#include "platform/audio/SoundDescription.h"

#include "platform/content/FieldCodec.h"
#include "platform/content/FieldContext.h"

#include <cmath>
#include <initializer_list>
#include <sstream>

namespace jf {
namespace {

using nlohmann::json;

// Reads one JSON object of a sound file, keeping the JSON path for messages.
class Reader {
public:
    Reader(const json& object, std::string file, std::string path) : object_(object) {
        ctx_.file = std::move(file);
        ctx_.jsonPath = std::move(path);
        if (!object_.is_object())
            ctx_.fail("expected an object");
    }

    const std::string& file() const { return ctx_.file; }
    const std::string& path() const { return ctx_.jsonPath; }
    std::string pathOf(const std::string& key) const { return ctx_.jsonPath + "/" + key; }
    bool has(const std::string& key) const { return object_.contains(key); }
    const json& at(const std::string& key) const { return object_.at(key); }

    // An empty key blames the object itself, which suits a missing key or two keys that exclude
    // each other.
    [[noreturn]] void fail(const std::string& key, const std::string& message) const {
        FieldContext c = ctx_;
        c.jsonPath = key.empty() ? ctx_.jsonPath : pathOf(key);
        c.fail(message);
    }

    // Called first by the functions that read a whole object, so a misspelled key is reported
    // instead of silently leaving its default in place.
    void allowOnly(std::initializer_list<const char*> keys) const {
        for (auto it = object_.begin(); it != object_.end(); ++it) {
            bool known = false;
            for (const char* k : keys)
                known = known || it.key() == k;
            if (!known) {
                std::string list;
                for (const char* k : keys)
                    list += (list.empty() ? "" : ", ") + std::string(k);
                fail(it.key(), "unknown key '" + it.key() + "' (known: " + list + ")");
            }
        }
    }

    // The range applies to written values only; a missing key returns the fallback unchecked.
    // readLevels relies on this: its loudness fallback of 0 lies outside -60..-1 and means "off".
    float number(const std::string& key, float fallback, float min, float max) const {
        if (!has(key))
            return fallback;
        FieldContext c = context(key);
        float v = 0.0f;
        FieldCodec<float>::read(at(key), v, c);
        // Written as a negated test so that NaN, which fails both comparisons, is rejected too.
        if (!(v >= min && v <= max))
            c.fail("must be between " + text(min) + " and " + text(max));
        return v;
    }

    // A number that must be above `min` (a length or a rate that cannot be zero).
    float positive(const std::string& key, float fallback, float max) const {
        float v = number(key, fallback, 0.0f, max);
        // number() has already let 0 through as the lower bound, so 0 is excluded here, again only
        // for a written value.
        if (has(key) && v <= 0.0f)
            fail(key, "must be above 0");
        return v;
    }

    int integer(const std::string& key, int fallback, int min, int max) const {
        if (!has(key))
            return fallback;
        FieldContext c = context(key);
        int v = 0;
        FieldCodec<int>::read(at(key), v, c);
        if (v < min || v > max)
            c.fail("must be between " + std::to_string(min) + " and " + std::to_string(max));
        return v;
    }

    std::string string(const std::string& key, const std::string& fallback) const {
        if (!has(key))
            return fallback;
        FieldContext c = context(key);
        std::string v;
        FieldCodec<std::string>::read(at(key), v, c);
        return v;
    }

    template <class E>
    E choice(const std::string& key, E fallback, std::initializer_list<std::pair<E, const char*>> names) const {
        if (!has(key))
            return fallback;
        std::string v = string(key, "");
        std::string list;
        // The list of names grows while searching and is complete only when nothing matched, which
        // is the one case that prints it.
        for (auto& [value, name] : names) {
            if (v == name)
                return value;
            list += (list.empty() ? "" : ", ") + std::string(name);
        }
        fail(key, "unknown value \"" + v + "\" (one of: " + list + ")");
    }

    // The key must exist, so callers test has() first; the constructor then rejects a value that
    // is not an object.
    Reader child(const std::string& key) const { return Reader(at(key), ctx_.file, pathOf(key)); }

private:
    FieldContext context(const std::string& key) const {
        FieldContext c = ctx_;
        c.jsonPath = pathOf(key);
        return c;
    }
    static std::string text(float v) {
        // A stream prints limits briefly, 0.01 as "0.01", where std::to_string would give
        // "0.010000".
        std::ostringstream s;
        s << v;
        return s.str();
    }

    // A reference, not a copy: the parsed JSON must outlive this Reader and its children, which
    // point into the same tree.
    const json& object_;
    FieldContext ctx_;
};

constexpr float MAX_SECONDS = 10.0f;

Envelope readEnvelope(const Reader& r) {
    r.allowOnly({"attack", "decay", "sustain", "hold", "release", "curve"});
    Envelope e;
    e.attack = r.number("attack", e.attack, 0.0f, MAX_SECONDS);
    e.decay = r.number("decay", e.decay, 0.0f, MAX_SECONDS);
    e.sustain = r.number("sustain", e.sustain, 0.0f, 1.0f);
    e.hold = r.number("hold", e.hold, 0.0f, MAX_SECONDS);
    e.release = r.number("release", e.release, 0.0f, MAX_SECONDS);
    // The curve is an exponent in envelopeAt; at 0 the level would not fall at all during decay or
    // release, hence the lower limit above 0.
    e.curve = r.number("curve", e.curve, 0.1f, 10.0f);
    return e;
}

Filter readFilter(const Reader& r) {
    r.allowOnly({"type", "cutoff", "cutoffEnd", "q"});
    Filter f;
    // Without this check the fallback None would turn a filter with a forgotten type into no
    // filter at all.
    if (!r.has("type"))
        r.fail("", "a filter needs a \"type\" (lowpass, highpass, bandpass)");
    f.type = r.choice<FilterType>(
        "type", FilterType::None,
        {{FilterType::Lowpass, "lowpass"}, {FilterType::Highpass, "highpass"}, {FilterType::Bandpass, "bandpass"}});
    f.cutoff = r.number("cutoff", f.cutoff, 10.0f, 20000.0f);
    // Must come after cutoff is read: a missing cutoffEnd takes that value, and equal values tell
    // addLayer that the cutoff does not move.
    f.cutoffEnd = r.number("cutoffEnd", f.cutoff, 10.0f, 20000.0f);
    f.q = r.number("q", f.q, 0.1f, 30.0f);
    return f;
}

// Note frequency of "C4", "F#3", "Bb5"; 0 when the text is not a note name.
float parseNote(const std::string& s) {
    // Semitones above C, because octave numbers change at C: A4 and B4 lie above C4, so A is 9 and
    // not 0.
    static const int semitone[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G')
        return 0.0f;
    int n = semitone[s[0] - 'A'];
    size_t i = 1;
    // The size test above guarantees s[1]. Note letters are upper case, so a lower-case "b" can
    // only be a flat.
    if (s[i] == '#' || s[i] == 'b') {
        n += s[i] == '#' ? 1 : -1;
        ++i;
    }
    if (i >= s.size())
        return 0.0f;
    bool negative = s[i] == '-';
    if (negative)
        ++i;
    // Exactly one digit must remain, which limits octaves to -9..9 and rejects "C10" as well as
    // trailing text.
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '9')
        return 0.0f;
    int octave = (s[i] - '0') * (negative ? -1 : 1);
    // MIDI numbering puts C4 at 60 and A4 at 69. "Bb5" gives n = 11 - 1 = 10 and 12 * 6 + 10 = 82,
    // which is 13 semitones above A4, about 932.3 Hz.
    int midi = 12 * (octave + 1) + n;
    return static_cast<float>(440.0 * std::pow(2.0, (midi - 69) / 12.0));
}

// The index only supplies a default seed. The instrument flag decides whether a layer without a
// pitch of its own follows the track's notes or stays at the default frequency.
SoundLayer readLayer(const Reader& r, int index, bool instrument) {
    r.allowOnly({"wave", "frequency", "note", "ratio", "detune", "duty", "slide", "vibrato", "fm", "filter", "envelope",
                 "gain", "delay", "seed"});
    SoundLayer l;
    l.wave = r.choice<Waveform>("wave", Waveform::Sine,
                                {{Waveform::Sine, "sine"},
                                 {Waveform::Triangle, "triangle"},
                                 {Waveform::Square, "square"},
                                 {Waveform::Saw, "saw"},
                                 {Waveform::Noise, "noise"}});
    bool noise = l.wave == Waveform::Noise;
    if (r.has("frequency") && r.has("note"))
        r.fail("", "give either \"frequency\" or \"note\"");
    if (noise && (r.has("note") || r.has("ratio")))
        r.fail(r.has("note") ? "note" : "ratio", "noise has no pitch (\"frequency\" sets how often it changes)");
    if (noise) {
        // Noise has its own fallback of 0, a new value on every sample, instead of the 440 Hz that
        // a pitched layer starts from.
        l.frequency = r.number("frequency", 0.0f, 0.0f, 44100.0f);
    } else if (r.has("note")) {
        l.frequency = parseNote(r.string("note", ""));
        if (l.frequency <= 0.0f)
            r.fail("note", "expected a note name such as \"C4\", \"F#3\" or \"Bb5\"");
    } else {
        l.frequency = r.number("frequency", l.frequency, 1.0f, 20000.0f);
        // Reached only without "note", so a layer follows the track when neither key is given;
        // addLayer then uses the note's frequency and ignores l.frequency.
        l.followsNote = instrument && !r.has("frequency");
    }
    l.ratio = r.positive("ratio", l.ratio, 32.0f);
    l.detune = r.number("detune", l.detune, -1200.0f, 1200.0f);
    l.duty = r.number("duty", l.duty, 0.01f, 0.99f);
    if (r.has("slide")) {
        Reader s = r.child("slide");
        s.allowOnly({"to", "semitones", "time", "curve"});
        // Equal answers mean both keys or neither, and both cases are errors.
        if (s.has("to") == s.has("semitones"))
            s.fail("", "a slide gives either \"to\" (hertz) or \"semitones\"");
        if (noise)
            r.fail("slide", "noise has no pitch to slide");
        l.slide.active = true;
        if (s.has("to")) {
            // The start pitch of such a layer is known only when a note is played, so a target in
            // hertz cannot be converted to semitones here.
            if (l.followsNote)
                s.fail("to", "a layer that follows the note slides by \"semitones\"");
            float to = s.number("to", l.frequency, 1.0f, 20000.0f);
            // The target is stored relative to the start pitch, which includes the ratio:
            // frequency 440 with ratio 2 starts at 880, so "to" 220 becomes 12 * log2(0.25) = -24
            // semitones.
            l.slide.semitones = static_cast<float>(12.0 * std::log2(double(to) / (double(l.frequency) * l.ratio)));
        } else {
            l.slide.semitones = s.number("semitones", 0.0f, -96.0f, 96.0f);
        }
        // Must stay above 0, because addLayer divides by it.
        l.slide.time = s.positive("time", l.slide.time, MAX_SECONDS);
        l.slide.curve = s.number("curve", l.slide.curve, 0.1f, 10.0f);
    }
    if (r.has("vibrato")) {
        Reader v = r.child("vibrato");
        v.allowOnly({"rate", "depth"});
        // The presence of the object switches vibrato on: an empty one gets 5 Hz and 0.2
        // semitones, while the struct's own defaults of 0 mean none. The "fm" object below works
        // the same way with an index of 1.
        l.vibrato.rate = v.number("rate", 5.0f, 0.0f, 50.0f);
        l.vibrato.depth = v.number("depth", 0.2f, 0.0f, 12.0f);
    }
    if (r.has("fm")) {
        Reader f = r.child("fm");
        f.allowOnly({"ratio", "index", "indexEnd"});
        l.fm.ratio = f.positive("ratio", l.fm.ratio, 32.0f);
        l.fm.index = f.number("index", 1.0f, 0.0f, 50.0f);
        // Falls back to the index just read, so the modulation depth stays constant unless an end
        // value is given.
        l.fm.indexEnd = f.number("indexEnd", l.fm.index, 0.0f, 50.0f);
    }
    if (r.has("filter"))
        l.filter = readFilter(r.child("filter"));
    if (r.has("envelope"))
        l.envelope = readEnvelope(r.child("envelope"));
    l.gain = r.number("gain", l.gain, 0.0f, 4.0f);
    l.delay = r.number("delay", l.delay, 0.0f, MAX_SECONDS);
    // Layer 0 gets seed 1, layer 1 seed 2 and so on, so noise layers without a seed differ from
    // each other yet repeat exactly on each rendering.
    l.seed = static_cast<std::uint32_t>(r.integer("seed", index + 1, 0, 1000000));
    return l;
}

Echo readEcho(const Reader& r) {
    r.allowOnly({"delay", "feedback", "mix"});
    Echo e;
    e.delay = r.positive("delay", 0.15f, 2.0f);
    // Staying below 1 makes the repeats die away and keeps the logarithm in echoTail negative, so
    // its division yields a finite count.
    e.feedback = r.number("feedback", e.feedback, 0.0f, 0.95f);
    e.mix = r.number("mix", e.mix, 0.0f, 1.0f);
    return e;
}

// Reads from the enclosing object, so its caller must list these keys in its own allowOnly call.
// Peak and loudness both use 0 for "not requested".
Levels readLevels(const Reader& r) {
    if (r.has("peak") && r.has("loudness"))
        r.fail("", "give either \"peak\" or \"loudness\"");
    Levels l;
    l.gain = r.number("gain", l.gain, 0.0f, 4.0f);
    l.peak = r.has("peak") ? r.positive("peak", 1.0f, 1.0f) : 0.0f;
    l.loudness = r.number("loudness", l.loudness, -60.0f, -1.0f);
    return l;
}

EffectDescription readEffect(const Reader& r, bool instrument) {
    r.allowOnly({"comment", "layers", "echo", "gain", "peak", "loudness"});
    r.string("comment", "");
    EffectDescription d;
    if (!r.has("layers"))
        r.fail("",
               instrument ? "an instrument needs \"layers\"" : "a sound needs \"layers\" (or \"tracks\" for music)");
    const json& layers = r.at("layers");
    // The type is tested first, since size() of a JSON value that is not an array does not count
    // layers.
    if (!layers.is_array() || layers.empty() || layers.size() > 16)
        r.fail("layers", "expected a list of 1 to 16 layers");
    for (size_t i = 0; i < layers.size(); ++i)
        d.layers.push_back(
            readLayer(Reader(layers[i], r.file(), r.pathOf("layers") + "/" + std::to_string(i)), int(i), instrument));
    if (r.has("echo"))
        d.echo = readEcho(r.child("echo"));
    // Runs before readLevels, so an instrument's levels carry nothing but a gain, which is all
    // that addInstrument applies.
    for (const char* key : {"peak", "loudness"})
        if (instrument && r.has(key))
            r.fail(key, "an instrument's notes are not levelled one by one; give the music a \"" + std::string(key) +
                            "\" (or the instrument a \"gain\")");
    d.levels = readLevels(r);
    return d;
}

// A bar line is dropped only as a word of its own; "C4|" stays whole and later fails as a note.
std::vector<std::string> splitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        if (w != "|")
            words.push_back(w);
    return words;
}

// One pattern of notes: a word per step, "C4" a note, "C4+E4+G4" a chord, "x" a hit at the
// instrument's pitch, "_" holds the previous word one step longer, "." is a rest, "|" a bar line.
std::vector<MusicNote> readPattern(const Reader& track, double step, double legato, double& patternBeats) {
    // The caller has already checked that "notes" exists. The pattern's length is handed back
    // through patternBeats.
    if (!track.at("notes").is_string())
        track.fail("notes", "expected a text of notes such as \"C4 E4 G4 _ | . x\"");
    std::vector<std::string> words = splitWords(track.at("notes").get<std::string>());
    if (words.empty())
        track.fail("notes", "the pattern has no steps");
    std::vector<MusicNote> notes;
    // Holds indices and not pointers, because push_back may move the notes.
    std::vector<size_t> sounding; // notes started by the last non-hold word
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        double start = double(i) * step;
        if (w == "_") {
            if (sounding.empty())
                track.fail("notes", "step " + std::to_string(i + 1) + ": \"_\" holds nothing");
            // Lengthens all notes of a chord, and leaves `sounding` as it is so that a further "_"
            // lengthens them again.
            for (size_t n : sounding)
                notes[n].lengthBeats += step;
            continue;
        }
        // Cleared before the rest is handled, so a "_" after "." has nothing to hold and is
        // reported.
        sounding.clear();
        if (w == ".")
            continue;
        size_t from = 0;
        // Cuts a chord at its plus signs: "C4+E4" yields "C4", then "E4", both with the same
        // start. A trailing plus leaves an empty part, which is not a note and fails.
        while (true) {
            size_t plus = w.find('+', from);
            std::string part = w.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
            float f = part == "x" ? 0.0f : parseNote(part);
            if (part != "x" && f <= 0.0f)
                track.fail("notes", "step " + std::to_string(i + 1) + ": \"" + w +
                                        "\" is not a note (C4, F#3, Bb5), a chord (C4+E4), \"x\", \"_\" or \".\"");
            sounding.push_back(notes.size());
            notes.push_back({start, step, f});
            if (plus == std::string::npos)
                break;
            from = plus + 1;
        }
    }
    // Applied after the holds, so it shortens the whole held note: with a step of 0.5 and legato
    // 0.9, "C4 _" lasts 1.0 * 0.9 = 0.9 beats.
    for (MusicNote& n : notes)
        n.lengthBeats *= legato;
    // Counts rests and holds but not bar lines, and ignores legato: "C4 E4 G4 _ | . x" is 6 steps,
    // 3 beats at a step of 0.5.
    patternBeats = double(words.size()) * step;
    return notes;
}

MusicDescription readMusic(const Reader& r) {
    r.allowOnly({"comment", "tempo", "beats", "step", "instruments", "tracks", "echo", "gain", "peak", "loudness"});
    r.string("comment", "");
    MusicDescription m;
    m.tempo = r.number("tempo", m.tempo, 20.0f, 300.0f);
    m.beats = r.positive("beats", static_cast<float>(m.beats), 256.0f);
    // Needs both tempo and beats. At 120 beats per minute the limit is reached at 120 beats.
    if (m.seconds() > 60.0)
        r.fail("beats", "a music loop lasts at most 60 seconds");
    double step = r.positive("step", 0.5f, 16.0f);
    if (!r.has("instruments"))
        r.fail("", "music needs \"instruments\"");
    Reader instruments = r.child("instruments");
    for (auto it = r.at("instruments").begin(); it != r.at("instruments").end(); ++it)
        m.instruments.emplace(it.key(), readEffect(instruments.child(it.key()), true));
    // The key is known to exist, because parseSoundDescription comes here only for a root with
    // "tracks".
    const json& tracks = r.at("tracks");
    if (!tracks.is_array() || tracks.empty())
        r.fail("tracks", "expected a list of tracks");
    for (size_t i = 0; i < tracks.size(); ++i) {
        Reader t(tracks[i], r.file(), r.pathOf("tracks") + "/" + std::to_string(i));
        t.allowOnly({"instrument", "gain", "step", "legato", "notes"});
        MusicTrack track;
        if (!t.has("instrument"))
            t.fail("", "a track needs an \"instrument\"");
        track.instrument = t.string("instrument", "");
        // renderMusic looks the instrument up with at(), which throws for an unknown name, so the
        // name is settled here.
        if (!m.instruments.count(track.instrument))
            t.fail("instrument", "no instrument \"" + track.instrument + "\" in \"instruments\"");
        track.gain = t.number("gain", track.gain, 0.0f, 4.0f);
        double trackStep = t.positive("step", static_cast<float>(step), 16.0f);
        double legato = t.positive("legato", 0.9f, 1.0f);
        if (!t.has("notes"))
            t.fail("", "a track needs \"notes\"");
        double patternBeats = 0.0;
        std::vector<MusicNote> pattern = readPattern(t, trackStep, legato, patternBeats);
        // Eight steps of 0.5 make 4 beats and fit 4 times into 16; a pattern of 3 beats gives 5.33
        // and is refused. The tolerance absorbs rounding from steps such as 0.1, which have no
        // exact binary form.
        double repeats = m.beats / patternBeats;
        if (patternBeats > m.beats + 1e-9 || std::abs(repeats - std::round(repeats)) > 1e-6)
            t.fail("notes", "the pattern lasts " + std::to_string(patternBeats) +
                                " beats, which does not fit a whole number of times into the loop of " +
                                std::to_string(m.beats) + " beats");
        for (int k = 0; k < int(std::round(repeats)); ++k)
            for (MusicNote n : pattern) {
                n.startBeat += k * patternBeats;
                track.notes.push_back(n);
            }
        m.tracks.push_back(std::move(track));
    }
    if (r.has("echo"))
        m.echo = readEcho(r.child("echo"));
    m.levels = readLevels(r);
    return m;
}

} // namespace

SoundDescription parseSoundDescription(const nlohmann::json& root, const std::string& file) {
    Reader r(root, file, "");
    // A file with both "tracks" and "layers" counts as music, where allowOnly then refuses
    // "layers".
    if (r.has("tracks"))
        return readMusic(r);
    return readEffect(r, false);
}

float noteFrequency(const std::string& name) {
    return parseNote(name);
}

} // namespace jf
