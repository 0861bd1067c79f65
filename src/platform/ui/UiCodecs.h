#pragma once

#include "platform/content/FieldCodec.h"
#include "platform/ui/UiEvent.h"

#include <memory>

namespace jf {

class Texture;

// Sprites in templates: a PNG under the assets folder ("Textures/Star.png"), or "emoji:1F600" for a
// picture of the colour emoji font. Loaded once per path and shared, so the same text gives the same
// sprite (pictures compare by identity).
template <> struct FieldCodec<std::shared_ptr<Texture>> {
    static std::string kind() { return "sprite"; }
    static void read(const nlohmann::json& j, std::shared_ptr<Texture>& out, FieldContext& ctx);
    static nlohmann::json write(const std::shared_ptr<Texture>& t);
};

// The sprite of a template text (see above); throws std::runtime_error naming the file when it cannot
// be loaded.
std::shared_ptr<Texture> loadSprite(const std::string& text);

namespace detail {
void readUiBindings(const nlohmann::json& j, UiEventBase& out, FieldContext& ctx);
nlohmann::json writeUiBindings(const UiEventBase& e);
} // namespace detail

// Event lists in templates: a list of bindings, each checked when the template is built (the target
// must exist and carry a component offering the method).
template <class... Args> struct FieldCodec<UiEvent<Args...>> {
    static std::string kind() { return "event"; }
    static void read(const nlohmann::json& j, UiEvent<Args...>& out, FieldContext& ctx) {
        detail::readUiBindings(j, out, ctx);
    }
    static nlohmann::json write(const UiEvent<Args...>& e) { return detail::writeUiBindings(e); }
};

} // namespace jf
