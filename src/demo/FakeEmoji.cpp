/*
 * Remembers a picture's position and sprite as they are at start and hands out its UI image. An
 * object without an image gets through start() with a null sprite, but uiImage() throws for it.
 */
#include "demo/FakeEmoji.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/ui/UiImage.h"

#include <stdexcept>

namespace jf {

void FakeEmoji::start() {
    originalPosition = transform().position();
    if (UiImage* ui = getComponent<UiImage>())
        image = ui->sprite();
}

UiImage& FakeEmoji::uiImage() const {
    UiImage* ui = getComponent<UiImage>();
    if (!ui)
        throw std::runtime_error("FakeEmoji '" + gameObject().name() + "' has no Image");
    return *ui;
}

void FakeEmoji::describe(ComponentBuilder<FakeEmoji>& b) {
    b.name("FakeEmoji");
}

} // namespace jf
