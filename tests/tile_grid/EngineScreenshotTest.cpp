/*
 * Runs the screenshot path from key press to PNG file on a headless display, then its failures.
 * The fixture's K press reaches an InputManager, and the capture is done within the same frame, so
 * tests can look for Screenshot.png as soon as pressK returns. A solid red background makes the
 * expected pixels known in advance. The last test leaves the display out and tries the direct call
 * and the queued request separately.
 */
#include "tile_grid/EngineScreenshot.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Display.h"
#include "platform/render/ImageEncoding.h"
#include "platform/render/RenderSystem.h"
#include "support/TestSupport.h"
#include "tile_grid/InputManager.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace jf {
namespace {

// A headless display showing one camera that clears to a known colour.
class EngineShot : public ::testing::Test {
protected:
    void SetUp() override {
        DisplayConfig config;
        config.headless = true;
        display = Display::create(config);
        display->attach(engine);
        Camera& camera = engine.createObject("Camera").addComponent<Camera>();
        camera.isMain = true;
        camera.backgroundColor = Color(1.0f, 0.0f, 0.0f, 1.0f);
        engine.createObject("Input").addComponent<InputManager>();
    }
    // Runs the one frame that handles the press. The release is left queued for whichever frame
    // comes next.
    void pressK() {
        engine.input().push({InputEvent::Kind::KeyDown, 0, {}, "k"});
        engine.frame(1.0f / 60);
        engine.input().push({InputEvent::Kind::KeyUp, 0, {}, "k"});
    }
    std::filesystem::path file() const { return data.path() / "Screenshot.png"; }

    test::TempDir data;
    // The engine needs data's path, so data is declared first. Members die in reverse order, so
    // the display goes before the engine it is attached to.
    Engine engine{EngineConfig{test::assetsDir(), data.path()}};
    std::unique_ptr<Display> display;
    LogCapture log;
};

TEST_F(EngineShot, TheKKeyWritesTheFrameAsAPngNamedScreenshotInTheDataFolder) {
    engine.frame(1.0f / 60);
    pressK();
    ASSERT_TRUE(std::filesystem::exists(file())) << "errors: " << log.errorCount();
    const Image shot = image::loadRgb(file());
    EXPECT_EQ(shot.width, display->width());
    EXPECT_EQ(shot.height, display->height());
    EXPECT_EQ(shot.pixel(shot.width / 2, shot.height / 2)[0], 255);
}

// A headless run turns screen drawing off for every frame it does not capture itself.
TEST_F(EngineShot, InAHeadlessRunTheRequestedFrameIsDrawnAndDrawingGoesBackOffAfterIt) {
    RenderSystem& render = RenderSystem::current();
    // Drawing is off before the request, so a red pixel later proves that the capture's own frame
    // was drawn.
    render.setScreenDrawing(false);
    engine.frame(1.0f / 60);
    pressK();
    ASSERT_TRUE(std::filesystem::exists(file())) << "errors: " << log.errorCount();
    const Image shot = image::loadRgb(file());
    const std::uint8_t* middle = shot.pixel(shot.width / 2, shot.height / 2);
    EXPECT_EQ(middle[0], 255) << "the frame was drawn, not left black";
    EXPECT_EQ(middle[1], 0);
    EXPECT_FALSE(render.screenDrawing());
    EXPECT_TRUE(EngineScreenshot::current().pending().empty());
}

TEST_F(EngineShot, ACaptureThatFailsIsLoggedAndTheGameGoesOn) {
    std::filesystem::create_directory(file()); // a folder where the picture should go
    pressK();
    EXPECT_EQ(log.errorCount(), 1);
    // The failed request leaves the queue too, so later frames do not retry it.
    EXPECT_TRUE(EngineScreenshot::current().pending().empty());
    EXPECT_NO_THROW(engine.frame(1.0f / 60));
}

TEST(EngineScreenshot, WithoutADisplayTheCaptureIsAClearError) {
    test::TempDir data;
    Engine engine(EngineConfig{test::assetsDir(), data.path()});
    // The direct call throws to its caller, whereas the request below is carried out inside a
    // frame and its failure is logged.
    EXPECT_THROW(captureEngineScreenshot("Screenshot"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(data.path() / "Screenshot.png"));

    LogCapture log;
    EngineScreenshot::current().request("Screenshot");
    engine.frame(1.0f / 60);
    EXPECT_TRUE(log.contains("no display is attached"));
    EXPECT_FALSE(std::filesystem::exists(data.path() / "Screenshot.png"));
}

} // namespace
} // namespace jf
