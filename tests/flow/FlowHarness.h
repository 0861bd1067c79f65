#pragma once

// A headless run of the real Game scene with fixture levels, for the flow and boot tests.

#include "actors/ActorComponents.h"
#include "actors/EmojiPlayer.h"
#include "camera/CameraComponents.h"
#include "dev_tools/DebugConsoleEvent.h"
#include "dev_tools/DevToolsComponents.h"
#include "game_flow/GameFlowComponents.h"
#include "game_flow/GameManager.h"
#include "game_flow/Level.h"
#include "game_registry.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderComponents.h"
#include "platform/services/Analytics.h"
#include "platform/services/EventLog.h"
#include "platform/services/ServiceSettings.h"
#include "platform/services/SocialNetwork.h"
#include "platform/tween/TweenRegistration.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"
#include "support/TestSupport.h"
#include "ui/GameUiComponents.h"
#include "ui/UIManager.h"
#include "utils/TransformUtils.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace jf::flow {

// The fixture levels' player: the flow needs only its place in the level and its finish, which
// completes the level the way the real player's does (through the level).
class FixturePlayer : public EmojiPlayer {
public:
    static void describe(ComponentBuilder<FixturePlayer>& b) { b.name("FixturePlayer").inherits<EmojiPlayer>(); }

    void awake() override {}
    void start() override {}
    void fixedUpdate() override {}
    void finish() override {
        ++finishCalls;
        getComponentInParent<Level>()->handlePlayerFinished();
    }
    int finishCalls = 0;
};

// A non-player emoji of the fixture levels, inert.
class FixtureEmoji : public Emoji {
public:
    static void describe(ComponentBuilder<FixtureEmoji>& b) { b.name("FixtureEmoji").inherits<Emoji>(); }

    void start() override {}
};

// The game's own registration, so the real scenes load exactly as they do in the game.
inline void registerEverything() {
    registerAllComponents();
    static std::once_flag once;
    std::call_once(once, registerTypes<FixturePlayer, FixtureEmoji>);
}

// The solvers of the fixture levels carry no soft-body solver, so their EmojiSolver reports that;
// any other error is a fault of the flow.
inline std::vector<std::string> unexpectedErrors(const LogCapture& log) {
    std::vector<std::string> out;
    for (const std::string& e : log.texts(LogLevel::Error))
        if (e.find("SoftBodySolver") == std::string::npos && e.find("soft-body") == std::string::npos &&
            e.find("has not started yet") == std::string::npos)
            out.push_back(e);
    return out;
}

struct Progression {
    std::string status;
    std::string level;
    bool operator==(const Progression&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Progression& p) {
    return os << p.status << " " << p.level;
}

// A levels folder of the flow fixtures' good levels at `good`, and the broken level variant
// `broken` (a file of tests/fixtures/flow/BrokenLevels) at `brokenAt`.
class MixedLevels {
public:
    explicit MixedLevels(const std::string& broken, int brokenAt = 3, const std::vector<int>& good = {1, 2, 4, 5}) {
        const std::filesystem::path fixtures = test::fixturesDir() / "flow";
        for (int n : good)
            std::filesystem::create_directory_symlink(fixtures / "Levels" / std::to_string(n), dir / std::to_string(n));
        std::filesystem::create_directories(dir / std::to_string(brokenAt));
        std::filesystem::copy_file(fixtures / "BrokenLevels" / (broken + ".json"),
                                   dir / std::to_string(brokenAt) / "Level.json");
    }
    test::TempDir dir;
};

class FlowHarness {
public:
    // An assets folder made of the real scenes, prefabs and sounds and the fixture levels at `levels`.
    explicit FlowHarness(const std::filesystem::path& levels = test::fixturesDir() / "flow" / "Levels") {
        registerEverything();
        std::filesystem::create_directory_symlink(test::assetsDir() / "Scenes", assets / "Scenes");
        std::filesystem::create_directory_symlink(test::assetsDir() / "Prefabs", assets / "Prefabs");
        std::filesystem::create_directory_symlink(test::assetsDir() / "Sounds", assets / "Sounds");
        std::filesystem::create_directory_symlink(levels, assets / "Levels");
    }

    // The engine, with the SDKs started as the boot scene starts them (ready after `socialDelay`).
    Engine& start(float socialDelay = 0.0f) {
        engine = std::make_unique<Engine>(EngineConfig{assets.path(), data.path()});
        installSceneLoader(*engine);
        engine->service<ServiceSettings>().socialInitDelaySeconds = socialDelay;
        engine->service<SocialNetwork>().init();
        engine->service<Analytics>().initialize();
        return *engine;
    }

    // Opens the Game scene and lets the first transition load the level.
    GameManager& openGame(float seconds = 0.5f) {
        if (!engine)
            start();
        engine->loadSceneNow("Game");
        run(seconds);
        GameManager* gm = GameManager::findInScene();
        if (!gm)
            throw std::runtime_error("the Game scene has no GameManager");
        return *gm;
    }

    void run(float seconds) {
        int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine->frame(1.0f / 60.0f);
    }

    // A finger down and up on the middle of the object named `objectName` under `under`, over two
    // frames, through the input queue as a player's tap arrives.
    void tap(const std::string& objectName, Transform& under) {
        auto* rect = TransformUtils::find<RectTransform>(&under, objectName);
        ASSERT_NE(rect, nullptr) << objectName;
        const auto corners = rect->worldCorners();
        InputEvent e;
        e.position = Vec2{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        e.kind = InputEvent::Kind::TouchDown;
        engine->input().push(e);
        engine->frame(1.0f / 60.0f);
        e.kind = InputEvent::Kind::TouchUp;
        engine->input().push(e);
        engine->frame(1.0f / 60.0f);
    }

    GameManager& gm() const { return *GameManager::findInScene(); }

    std::string levelName() const {
        Level* level = gm().level();
        return level ? level->gameObject().name() : "(none)";
    }
    std::string startScreenText() const {
        UIManager* ui = gm().getUi();
        Text* t = ui ? TransformUtils::find<Text>(&ui->transform(), "Level") : nullptr;
        return t ? t->text() : "(none)";
    }
    // Presses the first button of the screen on show, as a tap would.
    void pressFirstButton(UIManager* screen = nullptr) const {
        UIManager* ui = screen ? screen : gm().getUi();
        ASSERT_NE(ui, nullptr);
        Button* b = TransformUtils::find<Button>(&ui->transform());
        ASSERT_NE(b, nullptr);
        b->press();
    }
    void type(const std::string& line) const {
        DebugConsoleEvent e(line);
        gm().handleDebugConsoleEvent(e);
    }

    std::vector<Progression> progression() const {
        std::vector<Progression> out;
        for (const ServiceEvent& e : engine->service<EventLog>().find("analytics", "Progression"))
            out.push_back({e.fields["status"].get<std::string>(), e.fields["progression01"].get<std::string>()});
        return out;
    }
    // The social app events of this run: name and "Index".
    std::vector<std::pair<std::string, int>> appEvents() const {
        std::vector<std::pair<std::string, int>> out;
        for (const ServiceEvent& e : engine->service<EventLog>().events())
            if (e.service == "social" && e.fields.contains("Index"))
                out.emplace_back(e.event, e.fields["Index"].get<int>());
        return out;
    }
    void clearEvents() { eventsSeen = engine->service<EventLog>().events().size(); }
    size_t eventsSeen = 0;

    test::TempDir assets;
    test::TempDir data;
    std::unique_ptr<Engine> engine;
};

} // namespace jf::flow
