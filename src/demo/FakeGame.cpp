/*
 * Runs a drag-and-match game on a list of pictures. Each frame, touches or the mouse are turned
 * into phases for handleTouch(), which keeps the shared pointer position and the dragged picture
 * up to date; update() then moves that picture. getClosestEmoji() serves both ends of a drag: it
 * finds the picture to pick up, and later the one it is dropped on.
 */
#include "demo/FakeGame.h"

#include "demo/FakeEmoji.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderCodecs.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCodecs.h"
#include "platform/ui/UiImage.h"
#include "utils/CollectionUtils.h"
#include "utils/TransformUtils.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace jf {

void FakeGame::start() {
    for (const Ref<FakeEmoji>& ref : emojis)
        if (FakeEmoji* emoji = ref.get())
            emoji->uiImage().setSprite(randomSprite());
}

void FakeGame::update() {
    handleTouchInput();
    // Runs after the input, so the picture sits at this frame's pointer position. A drop has
    // already cleared the drag, which keeps this line from undoing the return home.
    if (FakeEmoji* dragged = draggedEmoji.get())
        dragged->transform().setPosition({touchPosition.x, touchPosition.y, 0.0f});
}

FakeEmoji* FakeGame::getDraggedEmoji() const {
    return draggedEmoji.get();
}

void FakeGame::handleTouchInput() {
    const Input& input = Input::current();
    for (const Touch& touch : input.touches())
        handleTouch(touch.fingerId, touch.position, touch.phase);
    // While a finger is down the mouse is ignored, so the two cannot both steer the shared drag in
    // one frame.
    if (input.touchCount() > 0)
        return;
    // No finger down: the mouse acts as one; a press and release in one frame run both in turn.
    Vec2 mouse = input.mousePosition();
    if (input.getMouseButtonDown(0))
        handleTouch(0, mouse, TouchPhase::Began);
    // Holding the button only moves the pointer; picking up and dropping happen on the press and
    // release edges.
    if (input.getMouseButton(0))
        touchPosition = mouse;
    if (input.getMouseButtonUp(0))
        handleTouch(0, mouse, TouchPhase::Ended);
}

// Every finger drives the one shared drag, so the finger id is not consulted.
void FakeGame::handleTouch(int touchFingerId, Vec2 position, TouchPhase touchPhase) {
    (void)touchFingerId;
    switch (touchPhase) {
    case TouchPhase::Began:
        touchPosition = position;
        draggedEmoji = getClosestEmoji();
        break;
    case TouchPhase::Moved:
        touchPosition = position;
        break;
    case TouchPhase::Ended: {
        touchPosition = position;
        // Looked up while draggedEmoji is still set, because the search leaves that picture out.
        // After the reset it would find the dragged picture itself, lying right under the pointer.
        FakeEmoji* target = getClosestEmoji();
        FakeEmoji* dragged = draggedEmoji.get();
        if (target && dragged) {
            // Reached only with another picture in range; dropped elsewhere, the picture stays
            // where it was released. Home remains the position from its start, however often it
            // has been moved.
            dragged->transform().setPosition(dragged->originalPosition);
            UiImage& draggedImage = dragged->uiImage();
            UiImage& targetImage = target->uiImage();
            // The sprites shown by the UI images are compared, not the image field each picture
            // saved at start, which goes stale after the first match.
            if (targetImage.sprite() == draggedImage.sprite()) {
                // The two draws are independent, so the pair may show equal sprites again and be
                // matched once more.
                draggedImage.setSprite(randomSprite());
                targetImage.setSprite(randomSprite());
                ++score;
                if (Text* label = text.get())
                    label->setText(std::to_string(score));
                else
                    throw std::runtime_error("FakeGame has no score text");
            }
        }
        draggedEmoji.reset();
        break;
    }
    case TouchPhase::Stationary:
    case TouchPhase::Canceled:
        break;
    }
}

FakeEmoji* FakeGame::getClosestEmoji() const {
    FakeEmoji* dragged = draggedEmoji.get();
    FakeEmoji* closest = nullptr;
    float closestDistance = std::numeric_limits<float>::infinity();
    for (const Ref<FakeEmoji>& ref : emojis) {
        FakeEmoji* emoji = ref.get();
        if (!emoji || emoji == dragged)
            continue;
        float distance = Vec2::distance(TransformUtils::toV2(emoji->transform().position()), touchPosition);
        // Strictly smaller, so on a tie the earlier picture in the list stays.
        if (distance < closestDistance) {
            closest = emoji;
            closestDistance = distance;
        }
    }
    // With no candidate the distance is still infinity, so the range test also covers an empty
    // list. Distances of 120, 80 and 80 give the second picture; a nearest one at 300 gives none.
    return closestDistance < PICK_DISTANCE ? closest : nullptr;
}

const std::shared_ptr<Texture>& FakeGame::randomSprite() const {
    return CollectionUtils::random(sprites);
}

void FakeGame::describe(ComponentBuilder<FakeGame>& b) {
    b.name("FakeGame")
        .field("emojis", &FakeGame::emojis)
        .field("sprites", &FakeGame::sprites)
        .field("text", &FakeGame::text);
}

} // namespace jf
