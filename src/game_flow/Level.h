#pragma once

#include "actors/LevelEvents.h"
#include "platform/core/Object.h"

#include <vector>

namespace jf {

class Emoji;
class EmojiPlayer;
class GameManager;
class LevelDescriptor;

// Root of a level template. When the level is created it finds the player's emoji and every emoji
// within two levels below it, hands the player to the camera's follow rig and freezes the emojis;
// handlePlayerStarted releases them and switches gravity on.
class Level : public LevelEvents {
public:
    static void describe(ComponentBuilder<Level>& b);

    // Carried for the level's tile-grid pieces; no code reads it.
    Ref<LevelDescriptor> descriptor;

    // Levels below the root searched for the player and the emojis: the solvers, then their emojis.
    static constexpr int EMOJI_SEARCH_DEPTH = 2;

    void awake() override;

    void handlePlayerStarted();
    void handlePlayerFinished() override;

    EmojiPlayer* player() const { return player_.get(); }
    std::vector<Emoji*> emojis() const;

private:
    Ref<EmojiPlayer> player_;
    std::vector<Ref<Emoji>> emojis_;
    Ref<GameManager> gameManager_;
};

} // namespace jf
