#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Display.h"
#include "platform/render/ImageEncoding.h"
#include "support/TestSupport.h"
#include "tile_grid/InputManager.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace jf {
namespace {

TEST(EngineScreenshot, TheKKeyWritesAPngNamedScreenshotInTheDataFolder) {
    test::TempDir data;
    Engine engine(EngineConfig{test::assetsDir(), data.path()});
    DisplayConfig config;
    config.headless = true;
    auto display = Display::create(config);
    display->attach(engine);
    engine.createObject("Input").addComponent<InputManager>();
    engine.frame(1.0f / 60);

    InputEvent k;
    k.kind = InputEvent::Kind::KeyDown;
    k.key = "k";
    engine.input().push(k);
    LogCapture log;
    engine.frame(1.0f / 60);

    const auto file = data.path() / "Screenshot.png";
    ASSERT_TRUE(std::filesystem::exists(file)) << "errors: " << log.errorCount();
    const Image shot = image::loadRgb(file);
    EXPECT_EQ(shot.width, display->width());
    EXPECT_EQ(shot.height, display->height());
}

TEST(EngineScreenshot, WithoutADisplayTheCaptureIsAClearError) {
    test::TempDir data;
    Engine engine(EngineConfig{test::assetsDir(), data.path()});
    EXPECT_THROW(captureEngineScreenshot("Screenshot"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(data.path() / "Screenshot.png"));
}

} // namespace
} // namespace jf
