#include "game_registry.h"

#include "actors/ActorComponents.h"
#include "camera/CameraFollow.h"
#include "effects/EffectsComponents.h"
#include "level_elements/MovingPlatformComponents.h"
#include "platform/path/PathComponent.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/Display.h"
#include "platform/render/RenderComponents.h"
#include "platform/softbody/SoftBodyComponents.h"
#include "platform/tween/TweenRegistration.h"
#include "tile_grid/TileGridComponents.h"
#include "utils/UtilsComponents.h"

namespace jf {

void registerAllComponents() {
    // Engine layer first: game types derive from some of these.
    registerRenderComponents();
    registerTweenComponents();
    registerPathComponents();
    registerPhysicsComponents();
    registerSoftBodyComponents();
    // The game.
    registerUtilsComponents();
    registerEffectsComponents();
    registerCameraComponents();
    registerActorComponents();
    registerMovingPlatformComponents();
    registerTileGridComponents();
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

void onEngineReady(Engine&, const Options&) {}

} // namespace jf
