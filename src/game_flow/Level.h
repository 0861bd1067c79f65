#pragma once

#include "actors/LevelEvents.h"
#include "platform/core/Object.h"
#include "ui/LevelProgress.h"

#include <string>
#include <vector>

namespace jf {

class DiamondCollidable;
class Emoji;
class EmojiPlayer;
class GameManager;
class LevelDescriptor;

// Root of a level template. When the level is created it finds the player's emoji and its solver
// and every emoji within two levels below it, hands the player to the camera's follow rig and
// freezes the emojis; handlePlayerStarted releases them and switches gravity on. A level missing
// any of these is not ready: its awake fails and says why.
class Level : public LevelEvents {
public:
    static void describe(ComponentBuilder<Level>& b);

    // Carried for the level's tile-grid pieces; no code reads it.
    Ref<LevelDescriptor> descriptor;

    // Levels below the root searched for the player and the emojis: the solvers, then their emojis.
    static constexpr int EMOJI_SEARCH_DEPTH = 2;

    void awake() override;
    // Counts the play time: fixed steps from the start of play to the finish, so a paused game
    // (which runs no fixed step) does not count.
    void fixedUpdate() override;

    void handlePlayerStarted();
    void handlePlayerFinished() override;

    EmojiPlayer* player() const { return player_.get(); }
    // The diamonds collected of those the level held when it was created, and the game seconds from
    // handlePlayerStarted to the finish (or to now while in play).
    LevelRun run() const;
    bool playStarted() const { return playStarted_; }
    std::vector<Emoji*> emojis() const;

    // True once awake has found everything the level needs; otherwise startupError says what was missing.
    bool isReady() const { return ready_; }
    const std::string& startupError() const { return startupError_; }

private:
    void setUp();

    void showWholeLevel();

    bool ready_ = false;
    bool playStarted_ = false;
    bool finished_ = false;
    int playSteps_ = 0;
    std::string startupError_;
    Ref<EmojiPlayer> player_;
    std::vector<Ref<Emoji>> emojis_;
    std::vector<Ref<DiamondCollidable>> diamonds_;
    Ref<GameManager> gameManager_;
};

} // namespace jf
