#include "game_registry.h"

#include "actors/ActorComponents.h"
#include "camera/CameraComponents.h"
#include "demo/DemoComponents.h"
#include "dev_tools/DevToolsComponents.h"
#include "dev_tools/DevToolsSettings.h"
#include "dev_tools/PhysicsOverlay.h"
#include "dev_tools/ScreenshotRecorder.h"
#include "effects/EffectsComponents.h"
#include "game_flow/GameFlowComponents.h"
#include "level_elements/LevelElementComponents.h"
#include "level_elements/MovingPlatformComponents.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/Haptics.h"
#include "platform/core/Engine.h"
#include "platform/path/PathComponent.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/Display.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/ServiceSettings.h"
#include "platform/softbody/SoftBodyComponents.h"
#include "platform/tween/TweenRegistration.h"
#include "platform/ui/UiComponents.h"
#include "tile_grid/TileGridComponents.h"
#include "ui/GameSettings.h"
#include "ui/GameUiComponents.h"
#include "ui/HintComponents.h"
#include "utils/UtilsComponents.h"

#include <cstdlib>

namespace jf {

void registerAllComponents() {
    // Engine layer first: game types derive from some of these.
    registerAudioComponents();
    registerRenderComponents();
    registerUiComponents();
    registerTweenComponents();
    registerPathComponents();
    registerPhysicsComponents();
    registerSoftBodyComponents();
    // The game.
    registerUtilsComponents();
    registerEffectsComponents();
    registerCameraComponents();
    registerActorComponents();
    registerLevelElementComponents();
    registerMovingPlatformComponents();
    registerGameUiComponents();
    registerHintComponents();
    registerGameFlowComponents();
    registerDevToolsComponents();
    registerTileGridComponents();
    registerDemoComponents();
}

namespace {

// The window or the headless surface, as the main loop sees it.
class DisplayFrontend : public Frontend {
public:
    explicit DisplayFrontend(std::unique_ptr<Display> display) : display_(std::move(display)) {}
    bool pumpEvents(Input& input) override { return display_->pumpEvents(input); }
    void present() override { display_->present(); }
    bool capturePng(const std::string& path) override { return display_->capturePng(path); }
    bool realTime() const override { return display_->realTime(); }
    void setDrawNextFrame(bool draw) override { RenderSystem::current().setScreenDrawing(draw); }
    void setBackgroundHandler(std::function<void(bool)> handler) override {
        display_->setPauseHandler(std::move(handler));
    }

private:
    std::unique_ptr<Display> display_;
};

} // namespace

std::unique_ptr<Frontend> makeFrontend(const Options& options, Engine& engine) {
    DisplayConfig config;
    config.width = options.width;
    config.height = options.height;
    config.headless = options.headless;
    auto display = Display::create(config);
    display->attach(engine);
    return std::make_unique<DisplayFrontend>(std::move(display));
}

namespace {

std::string fromEnvironment(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

} // namespace

void onEngineReady(Engine& engine, const Options& options) {
    // Account identifiers of the two SDKs come from the environment of the build that ships, never
    // from the code; an empty identifier leaves the stand-ins running locally.
    auto& services = engine.service<ServiceSettings>();
    services.socialAppId = fromEnvironment("JELLYFALL_SOCIAL_APP_ID");
    services.socialClientToken = fromEnvironment("JELLYFALL_SOCIAL_CLIENT_TOKEN");
    services.analyticsGameKey = fromEnvironment("JELLYFALL_ANALYTICS_GAME_KEY");
    services.analyticsSecretKey = fromEnvironment("JELLYFALL_ANALYTICS_SECRET_KEY");

    // The player's sound, music and vibration switches hold from the first frame.
    GameSettings::applyStored();

    engine.service<DevToolsSettings>().consoleEnabled = options.dev;
    if (options.dev) {
        // These live for the whole run: K saves a screenshot, holding V a frame sequence, P shows physics.
        GameObject& tools = engine.createObject("DevTools");
        tools.addComponent<ScreenshotRecorder>();
        tools.addComponent<PhysicsOverlay>();
        engine.dontDestroyOnLoad(tools);
    }
}

} // namespace jf
