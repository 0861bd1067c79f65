#include "game_flow/Level.h"

#include "actors/EmojiPlayer.h"
#include "actors/EmojiSolver.h"
#include "camera/CameraFollowYWithinHorizontalBounds.h"
#include "camera/CameraZoomOutToShowBounds.h"
#include "game_flow/GameManager.h"
#include "game_flow/LevelDescriptor.h"
#include "level_elements/DiamondCollidable.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "utils/TransformUtils.h"

#include <stdexcept>

namespace jf {

namespace {

// The progress bar's manager belongs to the UI of play; the level reaches it through its registered
// operation so that a level without one (or a build without it) needs nothing.
constexpr const char* PROGRESS_MANAGER_TYPE = "ProgressManager";
constexpr const char* PROGRESS_MANAGER_START = "handleLevelStarted";
// Diamonds may sit anywhere in the level (on platforms, under groups), so they are counted at any depth.
constexpr int DIAMOND_SEARCH_DEPTH = 64;

EmojiSolver* solverOf(const EmojiPlayer& player) {
    GameObject* solverObject = player.gameObject().parentObject();
    return solverObject ? solverObject->getComponent<EmojiSolver>() : nullptr;
}

} // namespace

void Level::awake() {
    try {
        setUp();
        ready_ = true;
    } catch (const std::exception& e) {
        startupError_ = e.what();
        throw;
    }
}

void Level::setUp() {
    gameManager_ = GameManager::findInScene();

    EmojiPlayer* player = TransformUtils::find<EmojiPlayer>(&transform(), EMOJI_SEARCH_DEPTH);
    player_ = player;
    if (!player)
        throw std::runtime_error("Level '" + gameObject().name() +
                                 "' has no EmojiPlayer within two levels of its root");
    // Checked here as well as at the start of play, so that a level that could never start fails as it loads.
    if (!solverOf(*player))
        throw std::runtime_error("Level '" + gameObject().name() + "': the player's parent has no EmojiSolver");

    Camera* camera = Camera::main();
    auto* follow = camera ? camera->getComponent<CameraFollowYWithinHorizontalBounds>() : nullptr;
    if (!follow)
        throw std::runtime_error("The main camera has no CameraFollowYWithinHorizontalBounds rig");
    follow->setTarget(&player->transform());
    follow->setEnabled(true);

    std::vector<Emoji*> found;
    TransformUtils::findAll<Emoji>(&transform(), found, EMOJI_SEARCH_DEPTH);
    emojis_.assign(found.begin(), found.end());
    for (Emoji* emoji : found)
        emoji->setEnabled(false);

    std::vector<DiamondCollidable*> diamonds;
    TransformUtils::findAll<DiamondCollidable>(&transform(), diamonds, DIAMOND_SEARCH_DEPTH);
    diamonds_.assign(diamonds.begin(), diamonds.end());

    showWholeLevel();
}

void Level::showWholeLevel() {
    Camera* camera = Camera::main();
    if (!camera)
        return;
    auto* overview = camera->getComponent<CameraZoomOutToShowBounds>();
    if (!overview)
        overview = &camera->gameObject().addComponent<CameraZoomOutToShowBounds>();
    overview->show(gameObject());
}

void Level::fixedUpdate() {
    if (playStarted_ && !finished_)
        ++playSteps_;
}

LevelRun Level::run() const {
    LevelRun out;
    out.diamondsTotal = static_cast<int>(diamonds_.size());
    // A collected diamond is activated and then destroyed; nothing else removes one.
    for (const Ref<DiamondCollidable>& d : diamonds_)
        if (!d || d->isActivated())
            ++out.diamonds;
    out.seconds = static_cast<float>(playSteps_) * Time::fixedDeltaTime();
    return out;
}

std::vector<Emoji*> Level::emojis() const {
    std::vector<Emoji*> out;
    for (const Ref<Emoji>& e : emojis_)
        if (Emoji* emoji = e.get())
            out.push_back(emoji);
    return out;
}

void Level::handlePlayerStarted() {
    playStarted_ = true;
    if (Camera* camera = Camera::main())
        if (auto* overview = camera->getComponent<CameraZoomOutToShowBounds>()) {
            // Disabled at once: the follow rig glides to the player from this frame's steps on.
            overview->setEnabled(false);
            destroy(*overview);
        }

    for (const auto& c : gameObject().components()) {
        if (c->typeName() != PROGRESS_MANAGER_TYPE)
            continue;
        const ComponentType* type = c->type();
        auto it = type->methods.find(PROGRESS_MANAGER_START);
        if (it != type->methods.end())
            it->second(*c);
        break;
    }

    for (Emoji* emoji : emojis())
        emoji->setEnabled(true);

    EmojiPlayer* player = player_.get();
    EmojiSolver* solver = player ? solverOf(*player) : nullptr;
    if (!solver)
        throw std::runtime_error("Level '" + gameObject().name() + "': the player's parent has no EmojiSolver");
    solver->handlePlayerStarted();
}

void Level::handlePlayerFinished() {
    finished_ = true;
    GameManager* gm = gameManager_.get();
    if (!gm)
        throw std::runtime_error("Level '" + gameObject().name() + "' finished without a game manager in the scene");
    gm->handleLevelComplete();
}

void Level::describe(ComponentBuilder<Level>& b) {
    b.name("Level")
        .field("descriptor", &Level::descriptor)
        .method("handlePlayerStarted", &Level::handlePlayerStarted)
        .method("handlePlayerFinished", &Level::handlePlayerFinished);
}

} // namespace jf
