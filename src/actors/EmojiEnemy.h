#pragma once

#include "actors/Emoji.h"

#include <vector>

namespace jf {

class Guide;

// A non-player emoji: nobody steers it; the level's guides push or damp it while its body is
// inside their boxes. Its particles use phase 2 (the player's use 1).
class EmojiEnemy : public Emoji {
public:
    static void describe(ComponentBuilder<EmojiEnemy>& b);

    void start() override;
    void fixedUpdate() override;

    const std::vector<Ref<Guide>>& getGuides() const { return guides; }

private:
    std::vector<Ref<Guide>> guides;
};

} // namespace jf
