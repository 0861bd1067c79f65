#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/math/Vec2.h"

#include <memory>
#include <vector>

namespace jf {

class FakeEmoji;
class Text;
class Texture;

// The drag-and-match demo. Pictures show random sprites of the pool; a finger (or the mouse, while
// no finger is down) picks up the picture nearest to where it goes down, if that is less than
// PICK_DISTANCE pixels away, and the picture follows it. Dropped less than PICK_DISTANCE pixels from
// another picture, the dragged one springs home; when both showed the same sprite, both get new ones
// and the score goes up by one. Positions are compared in screen pixels, so the pictures must sit on
// a screen-space canvas.
class FakeGame : public Component {
public:
    static void describe(ComponentBuilder<FakeGame>& b);

    static constexpr float PICK_DISTANCE = 300.0f; // pixels; a picture exactly this far is out of reach

    std::vector<Ref<FakeEmoji>> emojis;
    std::vector<std::shared_ptr<Texture>> sprites;
    Ref<Text> text;

    void start() override;
    void update() override;

    int getScore() const { return score; }
    FakeEmoji* getDraggedEmoji() const;

private:
    void handleTouchInput();
    void handleTouch(int touchFingerId, Vec2 position, TouchPhase touchPhase);
    FakeEmoji* getClosestEmoji() const;
    const std::shared_ptr<Texture>& randomSprite() const;

    Ref<FakeEmoji> draggedEmoji;
    Vec2 touchPosition;
    int score = 0;
};

} // namespace jf
