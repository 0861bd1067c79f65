/*
 * Converts meshes, materials and particle bursts between template JSON and live objects. Each read
 * checks the value's shape first, then fills its result, and reports bad input through ctx.fail.
 * While a nested key is handled, ctx.jsonPath is extended to point at it, so a message names the
 * exact spot; the path is put back once the value is read. The writes produce the same kinds of
 * value that the reads take.
 */
#include "platform/render/RenderCodecs.h"

#include "platform/core/Engine.h"
#include "platform/render/EmojiTextures.h"
#include "platform/render/Font.h"
#include "platform/render/Texture.h"

#include <string>

namespace jf {
namespace {

constexpr std::string_view BUILTIN_PREFIX = "builtin:";

// Reads one optional colour into the material property named by `property`; an absent key leaves
// that property untouched. With jsonPath "/m" and key "color", a failure is reported at
// "/m/color".
void readColorKey(const nlohmann::json& j, const char* key, const char* property, Material& m, FieldContext& ctx) {
    if (!j.contains(key))
        return;
    std::string base = ctx.jsonPath;
    ctx.jsonPath = base + "/" + key;
    Color c;
    FieldCodec<Color>::read(j[key], c, ctx);
    m.setColor(property, c);
    ctx.jsonPath = base;
}

} // namespace

void FieldCodec<std::shared_ptr<Mesh>>::read(const nlohmann::json& j, std::shared_ptr<Mesh>& out, FieldContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string())
        ctx.fail("expected a mesh name such as \"builtin:quad\"");
    std::string text = j.get<std::string>();
    // The list of valid names is built from Mesh::builtinNames(), so a newly added built-in shows
    // up in the messages without a change here.
    std::string names;
    for (const std::string& n : Mesh::builtinNames())
        names += (names.empty() ? "builtin:" : ", builtin:") + n;
    // rfind with position 0 matches only at the very start of the text. For "builtin:quad" the
    // eight prefix characters are then cut and "quad" is looked up.
    if (text.rfind(BUILTIN_PREFIX, 0) != 0)
        ctx.fail("unknown mesh \"" + text + "\" (one of: " + names + ")");
    out = Mesh::builtin(std::string_view(text).substr(BUILTIN_PREFIX.size()));
    if (!out)
        ctx.fail("unknown mesh \"" + text + "\" (one of: " + names + ")");
}

// Finds the name by comparing pointers, not geometry, which works because built-in meshes are
// shared objects. A mesh that is its own copy of a built-in therefore falls through to its plain
// name(). An empty pointer becomes null, which read turns back into an empty pointer.
nlohmann::json FieldCodec<std::shared_ptr<Mesh>>::write(const std::shared_ptr<Mesh>& m) {
    if (!m)
        return nullptr;
    for (const std::string& n : Mesh::builtinNames())
        if (Mesh::builtin(n) == m)
            return "builtin:" + n;
    return m->name();
}

// Accepts null, a bare colour or an object. The material is built in a local `m` and handed to
// `out` only at the end, so input rejected halfway never leaves a partly filled material in `out`.
void FieldCodec<std::shared_ptr<Material>>::read(const nlohmann::json& j, std::shared_ptr<Material>& out,
                                                 FieldContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    auto m = std::make_shared<Material>();
    if (j.is_string()) { // a bare colour
        Color c;
        FieldCodec<Color>::read(j, c, ctx);
        m->setColor(c);
        out = m;
        return;
    }
    if (!j.is_object())
        ctx.fail("expected a material: a colour or { \"color\", \"texture\", \"emoji\", \"queue\", \"mode\", ... }");
    static const char* const KEYS[] = {"color", "color2", "emission", "texture",
                                       "emoji", "queue",  "mode",     "doubleSided"};
    // A misspelt key is an error instead of being silently ignored. A new key has to be added to
    // KEYS and to the message below as well as to the code that reads it.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find_if(std::begin(KEYS), std::end(KEYS), [&](const char* k) { return it.key() == k; }) ==
            std::end(KEYS))
            ctx.fail("unknown material key \"" + it.key() +
                     "\" (known: color, color2, emission, texture, emoji, queue, mode, doubleSided)");
    readColorKey(j, "color", "_Color", *m, ctx);
    readColorKey(j, "color2", "_Color2", *m, ctx);
    readColorKey(j, "emission", "_EmissionColor", *m, ctx);
    const std::string base = ctx.jsonPath;
    if (j.contains("mode")) {
        ctx.jsonPath = base + "/mode";
        const auto& v = j["mode"];
        if (v == "opaque")
            m->setRenderMode(RenderMode::Opaque);
        else if (v == "fade")
            m->setRenderMode(RenderMode::Fade);
        else
            ctx.fail("expected \"opaque\" or \"fade\"");
    }
    // Applied after the mode, so a queue given in the template has the last word.
    if (j.contains("queue")) {
        ctx.jsonPath = base + "/queue";
        if (!j["queue"].is_number_integer() || j["queue"].get<double>() < 0)
            ctx.fail("expected a render queue (a whole number, 0 or more)");
        // The range is checked before intOf narrows the number, so a huge value is reported
        // against the limits.
        detail::checkRange(j["queue"], 0, 100000, ctx); // queues of the assets are 2900 to 3200
        m->setRenderQueue(detail::intOf(j["queue"], ctx));
    }
    if (j.contains("doubleSided")) {
        ctx.jsonPath = base + "/doubleSided";
        FieldCodec<bool>::read(j["doubleSided"], m->doubleSided, ctx);
    }
    // The path goes back to the material itself because the conflict concerns two keys. Both would
    // set the same main texture.
    if (j.contains("texture") && j.contains("emoji")) {
        ctx.jsonPath = base;
        ctx.fail("a material takes either \"texture\" or \"emoji\", not both");
    }
    if (j.contains("texture")) {
        ctx.jsonPath = base + "/texture";
        if (!j["texture"].is_string())
            ctx.fail("expected a PNG path under the assets folder");
        std::string rel = j["texture"].get<std::string>();
        // With no engine running, paths resolve against "assets" in the working directory.
        std::filesystem::path assets = Engine::tryCurrent() ? Engine::current().config().assetsDir : "assets";
        std::filesystem::path file = (assets / rel).lexically_normal();
        // Tested on the text as written, before the file is opened. Any ".." is refused, even
        // inside a name such as "a..b.png".
        if (rel.empty() || std::filesystem::path(rel).is_absolute() || rel.find("..") != std::string::npos)
            ctx.fail("texture path \"" + rel + "\" must stay inside the assets folder");
        // Loader exceptions know nothing of the template, so they are passed on through ctx.fail,
        // which has the JSON path.
        try {
            m->setMainTexture(Texture::loadPng(file));
        } catch (const std::exception& e) {
            ctx.fail(e.what());
        }
    }
    if (j.contains("emoji")) {
        ctx.jsonPath = base + "/emoji";
        if (!j["emoji"].is_string())
            ctx.fail("expected hexadecimal code points such as \"1F600\"");
        try {
            m->setMainTexture(EmojiTextures::get(j["emoji"].get<std::string>()));
        } catch (const std::exception& e) {
            ctx.fail(e.what());
        }
    }
    ctx.jsonPath = base;
    out = m;
}

// Colour, queue and mode are written for every material; the second colour and the emission only
// when the material holds them, so defaults are not turned into explicit settings.
nlohmann::json FieldCodec<std::shared_ptr<Material>>::write(const std::shared_ptr<Material>& m) {
    if (!m)
        return nullptr;
    nlohmann::json j = nlohmann::json::object();
    j["color"] = FieldCodec<Color>::write(m->color());
    if (m->hasColor("_Color2"))
        j["color2"] = FieldCodec<Color>::write(m->getColor("_Color2"));
    if (m->hasColor("_EmissionColor"))
        j["emission"] = FieldCodec<Color>::write(m->getColor("_EmissionColor"));
    j["queue"] = m->renderQueue();
    j["mode"] = m->renderMode() == RenderMode::Fade ? "fade" : "opaque";
    if (m->mainTexture())
        j["texture"] = m->mainTexture()->name();
    return j;
}

// The count is required and must be a JSON integer, so 30 passes and 30.0 does not; the time may
// be left out.
void FieldCodec<ParticleBurst>::read(const nlohmann::json& j, ParticleBurst& out, FieldContext& ctx) {
    if (!j.is_object() || !j.contains("count") || !j["count"].is_number_integer() ||
        (j.contains("time") && !j["time"].is_number()))
        ctx.fail("expected a burst { \"time\": seconds, \"count\": particles }");
    const std::string base = ctx.jsonPath;
    ctx.jsonPath = base + "/count";
    detail::checkRange(j["count"], 0, ParticleBurst::MAX_COUNT, ctx);
    out.count = detail::intOf(j["count"], ctx);
    // Reset first, so a reused ParticleBurst doesn't keep its old time: { "count": 30 } gives 30
    // particles at 0 seconds.
    out.time = 0.0f;
    if (j.contains("time")) {
        ctx.jsonPath = base + "/time";
        detail::checkRange(j["time"], 0, 3600, ctx);
        out.time = detail::floatOf(j["time"], ctx);
    }
    ctx.jsonPath = base;
}

nlohmann::json FieldCodec<ParticleBurst>::write(const ParticleBurst& b) {
    return {{"time", b.time}, {"count", b.count}};
}

} // namespace jf
