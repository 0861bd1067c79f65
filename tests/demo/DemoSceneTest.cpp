/*
 * Loads the real Demo scene into an engine with a headless display and checks it both through the
 * game's objects and through the pixels drawn. The fixture registers the component types and loads
 * the scene; each later step goes through its frame helper, which hands input to the engine before
 * advancing it. One test inspects the sprites and score after the first frame. The other replays a
 * scripted drag between two matching pictures, taking a picture during the drag and one after the
 * drop to compare the score area.
 */
#include "demo/DemoComponents.h"
#include "demo/FakeEmoji.h"
#include "demo/FakeGame.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/render/Display.h"
#include "platform/render/Image.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/Texture.h"
#include "platform/tween/TweenRegistration.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiImage.h"
#include "support/TestSupport.h"
#include "utils/TransformUtils.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>

using namespace jf;

namespace {

// The Demo scene as `jellyfall --headless --scene Demo` shows it, on a 540 x 960 headless display.
// Set JF_DEMO_SCREENSHOTS to a folder to keep the pictures of the run there.
class DemoSceneTest : public ::testing::Test {
protected:
    // The registrations and the scene loader come before loadSceneNow, because loading needs to
    // know the component types that the scene names.
    DemoSceneTest() {
        registerRenderComponents();
        registerTweenComponents();
        registerUiComponents();
        registerDemoComponents();
        installSceneLoader(engine);
        display->attach(engine);
        engine.loadSceneNow("Demo");
    }

    // Input is queued before engine.frame so that the same step sees it. The first call feeds
    // script frame 0, and the count goes up once per call, which keeps script timing independent
    // of real time.
    void frame() {
        display->pumpEvents(engine.input());
        script.feed(frameNumber++, engine.input());
        engine.frame(1.0f / 60);
    }
    // Reads the pixels and writes the PNG before present, so both show the frame just drawn. It
    // does not advance the engine, so taking a picture never shifts the script's timing.
    Image shot(const std::string& name) {
        Image pixels = display->readPixels();
        const char* keep = std::getenv("JF_DEMO_SCREENSHOTS");
        std::filesystem::path folder = keep ? std::filesystem::path(keep) : data.path();
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(display->capturePng((folder / name).string()));
        display->present();
        return pixels;
    }

    FakeGame& game() {
        FakeGame* g = TransformUtils::findInScene<FakeGame>(1);
        EXPECT_NE(g, nullptr);
        return *g;
    }

    // Declared before the engine because members are built in declaration order and the engine's
    // configuration takes its path.
    test::TempDir data;
    Engine engine{EngineConfig{test::assetsDir(), data.path()}};
    std::unique_ptr<Display> display = Display::create({540, 960, true});
    InputScript script;
    int frameNumber = 0;
};

TEST_F(DemoSceneTest, TheSceneShowsNinePicturesFromAPoolOfEightEmojiSpritesAndAScoreOfZero) {
    LogCapture log;
    frame();
    FakeGame& g = game();
    EXPECT_EQ(g.emojis.size(), 9u);
    EXPECT_GE(g.sprites.size(), 8u);
    // A set of raw pointers drops duplicates, so a texture listed twice would make it smaller than
    // the sprite list.
    std::set<const Texture*> pool;
    for (const auto& s : g.sprites) {
        ASSERT_NE(s, nullptr);
        EXPECT_GT(s->width(), 0);
        pool.insert(s.get());
    }
    EXPECT_EQ(pool.size(), g.sprites.size()); // eight different pictures
    for (const Ref<FakeEmoji>& e : g.emojis) {
        ASSERT_TRUE(e);
        EXPECT_TRUE(pool.count(e->uiImage().sprite().get()));
    }
    ASSERT_TRUE(g.text);
    EXPECT_EQ(g.text->text(), "0");
    EXPECT_EQ(log.errorCount(), 0);
}

TEST_F(DemoSceneTest, AScriptedDragOfOnePictureOntoItsTwinScoresOne) {
    frame();
    FakeGame& g = game();
    // Nine pictures from eight sprites: some two always match. Find the first such pair.
    FakeEmoji* from = nullptr;
    FakeEmoji* to = nullptr;
    // The break leaves only the inner loop; the test of from in the outer condition ends the
    // search once a pair is found.
    for (size_t i = 0; i < g.emojis.size() && !from; ++i)
        for (size_t j = i + 1; j < g.emojis.size(); ++j)
            if (g.emojis[i]->uiImage().sprite() == g.emojis[j]->uiImage().sprite()) {
                from = g.emojis[i].get();
                to = g.emojis[j].get();
                break;
            }
    ASSERT_NE(from, nullptr);
    const Vec3 home = from->transform().position();
    const Vec3 target = to->transform().position();

    // One frame has already run, so the next one feeds script frame 1 and the drag's start at 5
    // still lies ahead. The positions go in unchanged, which relies on canvas positions and
    // display pixels being the same units here.
    std::ostringstream line;
    line << "5 drag " << home.x << ' ' << home.y << ' ' << target.x << ' ' << target.y << " 30\n";
    std::istringstream in(line.str());
    script = InputScript::parse(in, "demo-drag");

    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(g.getDraggedEmoji(), from); // half way along
    Image before = shot("demo_dragging.png");
    // The first batch fed frames 1 to 20. This one feeds 21 to 50, which passes the end of a
    // 30-frame drag begun at frame 5.
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(g.getDraggedEmoji(), nullptr);
    EXPECT_EQ(g.getScore(), 1);
    EXPECT_EQ(g.text->text(), "1");
    EXPECT_NEAR(from->transform().position().x, home.x, 1e-3f);
    EXPECT_NEAR(from->transform().position().y, home.y, 1e-3f);
    Image after = shot("demo_score_1.png");

    // The score's digits, drawn dark on the light panel, changed from "0" to "1": compare the dark
    // pixels of the score area (canvas (0, 565) at half scale: around pixel (270, 187) from the top).
    auto darkPixels = [](const Image& img) {
        // Counts over a box of 80 by 55 pixels and looks at the first channel only, which is
        // enough to tell dark digits from a light panel.
        int dark = 0;
        for (int y = 160; y < 215; ++y)
            for (int x = 230; x < 310; ++x)
                if (img.pixel(x, y)[0] < 128)
                    ++dark;
        return dark;
    };
    EXPECT_GT(darkPixels(before), 50);
    EXPECT_GT(darkPixels(after), 30);
    EXPECT_LT(darkPixels(after), darkPixels(before)); // a "1" has less ink than a "0"
}

} // namespace
