/*
 * Hides a list of pieces at level start and brings them back on the first press. start() and
 * activate() run the same kind of sequence on each piece, a material fade followed by a callback,
 * in opposite directions. Both get the material through dependantMaterial(), which throws on a
 * broken dependant, while a piece without a material is skipped and stays as it is.
 */
#include "level_elements/ButtonCheckpoint.h"

#include "platform/audio/SoundCue.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenMaterial.h"
#include "platform/tween/Tweens.h"
#include "utils/ColorUtils.h"

#include <stdexcept>
#include <string>

namespace jf {

Material* ButtonCheckpoint::dependantMaterial(const Ref<GameObject>& dependant, size_t index) const {
    GameObject* object = dependant.get();
    if (!object)
        throw std::runtime_error("ButtonCheckpoint on '" + gameObject().name() + "': dependant " +
                                 std::to_string(index) + " is not set or was destroyed");
    auto* renderer = object->getComponent<MeshRenderer>();
    if (!renderer)
        throw std::runtime_error("ButtonCheckpoint on '" + gameObject().name() + "': dependant '" + object->name() +
                                 "' has no MeshRenderer");
    return renderer->material();
}

void ButtonCheckpoint::start() {
    for (size_t i = 0; i < dependants.size(); ++i) {
        Material* m = dependantMaterial(dependants[i], i);
        if (!m)
            continue;
        m->setRenderMode(RenderMode::Fade);
        Ref<GameObject> piece = dependants[i];
        auto s = tween::sequence(*piece.get());
        s->append(tween::fade(*m, 0.0f, FADE_SECONDS));
        // The callback runs after the fade, so it holds a Ref and not a pointer: a piece destroyed
        // meanwhile reads as null and is left alone.
        s->appendCallback([piece] {
            if (GameObject* g = piece.get())
                g->setActive(false);
        });
    }
}

bool ButtonCheckpoint::activate(Emoji& emoji) {
    // Later presses stop here, so they neither replay the sound nor restart the fade.
    if (!Collidable::activate(emoji))
        return false;
    SoundCue::playOn(gameObject(), "Press");
    for (size_t i = 0; i < dependants.size(); ++i) {
        Material* m = dependantMaterial(dependants[i], i);
        if (!m)
            continue;
        // A press during the level-start fade must not be undone by that fade's hiding callback.
        tween::kill(*m);
        GameObject& piece = *dependants[i].get();
        // The start fade may already have switched the piece off, so it is activated before it
        // fades in.
        piece.setActive(true);
        m->setRenderMode(RenderMode::Fade);
        // Starting from alpha 0 gives a full fade in even when the press interrupts the fade out,
        // say at alpha 0.6.
        m->setColor(ColorUtils::set(m->color()).a(0.0f).get());
        Ref<Material> material(m);
        auto s = tween::sequence(piece);
        s->append(tween::fade(*m, 1.0f, FADE_SECONDS));
        s->appendCallback([material] {
            if (Material* mm = material.get())
                mm->setRenderMode(RenderMode::Opaque);
        });
    }
    return true;
}

void ButtonCheckpoint::describe(ComponentBuilder<ButtonCheckpoint>& b) {
    b.name("ButtonCheckpoint").inherits<Collidable>().field("dependants", &ButtonCheckpoint::dependants);
}

} // namespace jf
