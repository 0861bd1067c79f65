/*
 * Plays a level change behind a fading image as one tween sequence: cover, caller's action,
 * uncover, self-removal. The steps are queued when transition is called and run later, so the
 * action has not yet run when it returns.
 */
#include "ui/UITransition.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/UiImage.h"
#include "utils/TransformUtils.h"

#include <stdexcept>

namespace jf {

void UITransition::transition(std::function<void()> action) {
    image_ = TransformUtils::find<UiImage>(&transform(), TransformUtils::DEFAULT_DEPTH);
    UiImage* image = image_.get();
    // Thrown before anything is queued, so without an image the action never runs.
    if (!image)
        throw std::runtime_error("Transition '" + gameObject().name() + "' has no image to fade");
    // Starts transparent white, so the cover fades in from nothing.
    image->setColor({1, 1, 1, 0});

    auto get = [image] { return image->color(); };
    auto set = [image](Color c) { image->setColor(c); };
    auto cover = tween::fade(get, set, 1.0f, COVER_SECONDS, TweenTarget(*image));
    cover->setEase(Ease::OutSine);
    auto uncover = tween::fade(get, set, 0.0f, UNCOVER_SECONDS, TweenTarget(*image));
    uncover->setEase(Ease::InSine);

    Ref<GameObject> self(gameObject());
    auto seq = tween::sequence(TweenTarget(gameObject()));
    seq->append(cover);
    // Placed between the fades so the level changes while the image is fully opaque.
    seq->appendCallback(std::move(action));
    seq->append(uncover);
    // Holds a Ref and checks it, since the object may be gone by the time this runs.
    seq->appendCallback([self] {
        if (GameObject* g = self.get())
            destroy(*g);
    });
}

void UITransition::describe(ComponentBuilder<UITransition>& b) {
    b.name("UITransition");
}

} // namespace jf
