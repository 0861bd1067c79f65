/*
 * Reads and writes the sprite and event fields of templates. Sprite texts go through one cache, so
 * equal texts share a texture. Event bindings are checked in two stages: form, component type and
 * method while the JSON is read, then the target object in a step handed to ctx.later. Only that
 * second step adds the binding to the event.
 */
#include "platform/ui/UiCodecs.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/EmojiTextures.h"
#include "platform/render/Texture.h"

#include <map>
#include <stdexcept>

namespace jf {

namespace {
constexpr std::string_view EMOJI_PREFIX = "emoji:";
}

std::shared_ptr<Texture> loadSprite(const std::string& text) {
    // Holds strong references, so a sprite once loaded stays in memory until the process ends. A
    // load that throws never reaches the emplace below, so the next request tries again.
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache;
    if (auto it = cache.find(text); it != cache.end())
        return it->second;
    std::shared_ptr<Texture> t;
    if (text.starts_with(EMOJI_PREFIX)) {
        // Passes on what follows the prefix: "emoji:1F600" asks for "1F600".
        t = EmojiTextures::get(std::string_view(text).substr(EMOJI_PREFIX.size()));
    } else {
        std::filesystem::path file = text;
        // With no current engine a relative path stays as it is and is resolved against the
        // working directory.
        if (file.is_relative())
            if (Engine* e = Engine::tryCurrent())
                file = e->config().assetsDir / file;
        t = Texture::loadPng(file);
    }
    cache.emplace(text, t);
    return t;
}

void FieldCodec<std::shared_ptr<Texture>>::read(const nlohmann::json& j, std::shared_ptr<Texture>& out,
                                                FieldContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_string())
        ctx.fail("expected a sprite: a PNG path under the assets folder or \"emoji:1F600\"");
    // Passes a load error on through ctx.fail, with the sprite text added to the message.
    try {
        out = loadSprite(j.get<std::string>());
    } catch (const std::exception& e) {
        ctx.fail(std::string("cannot load sprite \"") + j.get<std::string>() + "\": " + e.what());
    }
}

// A missing sprite is written as null, which read turns back into an empty pointer.
nlohmann::json FieldCodec<std::shared_ptr<Texture>>::write(const std::shared_ptr<Texture>& t) {
    return t ? nlohmann::json(t->name()) : nlohmann::json();
}

namespace detail {

namespace {

// Looks for the named type first, then accepts a component of whatever type that registers a
// method of this name, as findTarget in UiEvent.cpp does at call time.
bool offersMethod(const GameObject& g, const std::string& component, const std::string& method) {
    for (const auto& c : g.components()) {
        const ComponentType* t = c->type();
        if (!t || !t->methods.count(method))
            continue;
        if (t->name == component)
            return true;
    }
    // A subclass registered under its own name (UILoadingBar for UIManager) offers the base's operations.
    for (const auto& c : g.components())
        if (const ComponentType* t = c->type(); t && t->methods.count(method))
            return true;
    return false;
}

std::string requiredText(const nlohmann::json& item, const char* key, FieldContext& ctx) {
    auto it = item.find(key);
    // Relies on fail not returning, since the iterator is read right after it.
    if (it == item.end() || !it->is_string())
        ctx.fail(std::string("a binding needs \"") + key + "\" (a text)");
    return it->get<std::string>();
}

} // namespace

void readUiBindings(const nlohmann::json& j, UiEventBase& out, FieldContext& ctx) {
    if (!j.is_array())
        ctx.fail("expected a list of bindings: [{ \"target\": \"\", \"component\": \"...\", \"method\": \"...\" }]");
    // The list replaces the bindings already in the event; it does not add to them.
    out.clearBindings();
    std::string base = ctx.jsonPath;
    for (size_t i = 0; i < j.size(); ++i) {
        // Puts the entry's index on the path so that errors point at the entry: the second one
        // ends in "/1". The base path is put back after the loop.
        ctx.jsonPath = base + "/" + std::to_string(i);
        const nlohmann::json& item = j[i];
        if (!item.is_object())
            ctx.fail("a binding is an object with \"target\", \"component\" and \"method\"");
        // Refuses other keys, so a misspelt one is reported and not silently dropped.
        for (auto it = item.begin(); it != item.end(); ++it)
            if (it.key() != "target" && it.key() != "component" && it.key() != "method")
                ctx.fail("unknown key '" + it.key() + "' in a binding");
        UiBinding b;
        b.targetPath = requiredText(item, "target", ctx);
        b.component = requiredText(item, "component", ctx);
        b.method = requiredText(item, "method", ctx);
        const ComponentType* type = TypeRegistry::global().find(b.component);
        if (!type)
            ctx.fail("unknown component type '" + b.component + "'");
        if (!type->methods.count(b.method)) {
            std::string names;
            for (const auto& [n, fn] : type->methods)
                names += (names.empty() ? "" : ", ") + n;
            ctx.fail(b.component + " has no operation '" + b.method + "'" +
                     (names.empty() ? std::string(" (it offers none)") : " (it offers: " + names + ")"));
        }
        // By the time the step runs, ctx.jsonPath has moved on, so the step takes a copy that
        // still holds this entry's path. The event is captured by reference: it must stay alive at
        // the same address until the step has run.
        FieldContext copy = ctx;
        ctx.later([&out, b, copy]() mutable {
            GameObject* g = copy.resolve(b.targetPath);
            if (!g)
                copy.fail("no object at \"" + b.targetPath + "\"");
            if (!offersMethod(*g, b.component, b.method))
                copy.fail("the object at \"" + b.targetPath + "\" has no " + b.component + " offering '" + b.method +
                          "'");
            b.target = Ref<GameObject>(g);
            // Moves the binding out of the closure, so the step is good for one run.
            out.addBinding(std::move(b));
        });
    }
    ctx.jsonPath = base;
}

nlohmann::json writeUiBindings(const UiEventBase& e) {
    nlohmann::json a = nlohmann::json::array();
    // Writes the path as it was read and not the target's present place, under the same three keys
    // that readUiBindings accepts.
    for (const UiBinding& b : e.bindings())
        a.push_back({{"target", b.targetPath}, {"component", b.component}, {"method", b.method}});
    return a;
}

} // namespace detail
} // namespace jf
