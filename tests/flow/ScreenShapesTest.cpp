#include "flow/FlowHarness.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "ui/ScreenBackdrop.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

using namespace jf;
using namespace jf::flow;

namespace {

struct Shape {
    int width, height;
};

std::string name(Shape s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

// What a screen shape shows of the real level 4 (its jelly starts next to walls at x = +-4.35).
struct Framing {
    float jellyShare = 0.0f;           // a world unit at the jelly, as a share of the view width
    bool wallsInView = false;          // both side walls' centre lines lie inside the view
    std::vector<std::string> onABar;   // UI graphics reaching outside the view
    bool markerUnderJelly = false;     // the "you" label sits just under the player's jelly
    bool backdropReachesEdges = false; // the start screen\'s top band covers the bars too
    Rect view;                         // the camera's viewport, screen pixels
};

void open(FlowHarness& h, Shape s) {
    std::filesystem::create_directory_symlink(test::assetsDir() / "Blueprints", h.assets / "Blueprints");
    h.start();
    RenderSystem::current().setScreenSize(s.width, s.height);
    PlayerPrefs::setInt("LevelIndex", 4);
    h.openGame(1.0f);
}

Framing measure(const FlowHarness& h) {
    Framing f;
    Camera* cam = Camera::main();
    if (!cam)
        return f;
    f.view = cam->pixelRect();
    Level* level = h.gm().level();
    EmojiPlayer* player = level ? TransformUtils::find<EmojiPlayer>(&level->transform(), 3) : nullptr;
    if (!player)
        return f;
    Vec3 p = player->transform().position();
    // The drawn jelly: its skin's bounds, from edge to edge on the screen.
    auto* skin = player->getComponent<Renderer>();
    if (!skin)
        return f;
    Bounds b = skin->bounds();
    f.jellyShare = cam->worldToViewportPoint({b.max().x, b.center.y, b.center.z}).x -
                   cam->worldToViewportPoint({b.min().x, b.center.y, b.center.z}).x;
    f.wallsInView = true;
    for (const char* wall : {"Wall 1", "Wall 2"}) {
        Vec3 centre{1000, 0, 0};
        for (Transform* child : level->transform().children())
            if (child->gameObject().name() == wall)
                centre = child->position();
        float x = cam->worldToViewportPoint({centre.x, p.y, 0}).x;
        f.wallsInView = f.wallsInView && x >= 0.0f && x <= 1.0f;
    }
    Vec3 jelly = cam->worldToScreenPoint(p);
    float jellyPixels = f.jellyShare * f.view.width;
    for (Graphic* g : UiSystem::current().graphicsInDrawOrder())
        if (g->gameObject().name() == "PlayerMarker") {
            auto c = g->rectTransform().worldCorners(); // lower-left, upper-left, upper-right, lower-right
            float centreX = (c[0].x + c[3].x) * 0.5f;
            f.markerUnderJelly = std::abs(centreX - jelly.x) < 2.0f && c[1].y < jelly.y - jellyPixels * 0.4f &&
                                 c[1].y > jelly.y - jellyPixels * 1.5f;
        }
    Vec2 screen = Canvas::screenSize();
    for (Graphic* g : UiSystem::current().graphicsInDrawOrder()) {
        if (g->getComponent<ScreenBackdrop>()) {
            if (g->gameObject().name() == "BackgroundTop") {
                auto c = g->rectTransform().worldCorners();
                f.backdropReachesEdges =
                    std::abs(c[0].x) < 1.0f && std::abs(c[2].x - screen.x) < 1.0f && std::abs(c[2].y - screen.y) < 1.0f;
            }
            continue; // a backdrop paints the bars on purpose
        }
        for (const Vec3& corner : g->rectTransform().worldCorners())
            if (corner.x < f.view.x - 1.0f || corner.x > f.view.xMax() + 1.0f || corner.y < f.view.y - 1.0f ||
                corner.y > f.view.yMax() + 1.0f) {
                f.onABar.push_back(g->gameObject().name());
                break;
            }
    }
    return f;
}

const Shape SHAPES[] = {{540, 960}, {1080, 1920}, {1080, 2400}, {1170, 2532}, {1536, 2048}, {1280, 720}, {900, 600}};

// The camera comes down from the whole course to the player over about a second after play starts.
constexpr float CAMERA_SETTLED = 2.0f;

// The reference shape, 540 x 960, frames the course as it was made; every other shape shows the
// same course in a 9:16 view with bars: the whole course on the start screen, the player's part of
// it in play.
TEST(ScreenShapesTest, EveryShapeShowsTheSameCourseWithTheUiInsideTheView) {
    std::ostringstream table;
    float reference = 0.0f;
    float startReference = 0.0f;
    for (Shape s : SHAPES) {
        FlowHarness h{test::assetsDir() / "Levels"};
        open(h, s);
        Framing start = measure(h);
        h.pressFirstButton();
        h.run(CAMERA_SETTLED);
        Framing play = measure(h);
        table << name(s) << " view " << play.view.width << "x" << play.view.height << " jelly " << play.jellyShare
              << " at the start " << start.jellyShare << "\n";
        if (reference == 0.0f) {
            reference = play.jellyShare;
            startReference = start.jellyShare;
        }
        SCOPED_TRACE(name(s));
        EXPECT_LT(start.jellyShare, reference * 0.5f) << "the start screen shows the whole course, from further away";
        EXPECT_NEAR(play.view.width / play.view.height, 9.0f / 16.0f, 0.005f);
        EXPECT_TRUE(play.view.width == static_cast<float>(s.width) || play.view.height == static_cast<float>(s.height))
            << "the view fills one side of the screen";
        EXPECT_NEAR(play.view.x * 2.0f + play.view.width, static_cast<float>(s.width), 1.0f) << "centred";
        EXPECT_NEAR(start.jellyShare, startReference, startReference * 0.05f);
        EXPECT_NEAR(play.jellyShare, reference, reference * 0.05f);
        EXPECT_TRUE(start.wallsInView);
        EXPECT_TRUE(start.markerUnderJelly);
        EXPECT_TRUE(start.backdropReachesEdges);
        EXPECT_TRUE(play.wallsInView);
        EXPECT_EQ(start.onABar, std::vector<std::string>{});
        EXPECT_EQ(play.onABar, std::vector<std::string>{});
    }
    std::cout << table.str();
}

struct Resize {
    Shape from, to;
};

class ScreenResizeTest : public ::testing::TestWithParam<Resize> {};

// A running window that changes shape (a drag of its edge, a turned phone) reframes in the same frame.
TEST_P(ScreenResizeTest, ReframesAtOnce) {
    FlowHarness h{test::assetsDir() / "Levels"};
    open(h, GetParam().from);
    h.pressFirstButton();
    h.run(CAMERA_SETTLED);
    float before = measure(h).jellyShare;
    RenderSystem::current().setScreenSize(GetParam().to.width, GetParam().to.height);
    h.run(1.0f / 60.0f);
    Framing after = measure(h);
    Shape to = GetParam().to;
    EXPECT_NEAR(after.view.width / after.view.height, 9.0f / 16.0f, 0.005f);
    EXPECT_TRUE(after.view.width <= static_cast<float>(to.width) + 0.5f &&
                after.view.height <= static_cast<float>(to.height) + 0.5f);
    EXPECT_NEAR(after.jellyShare, before, before * 0.05f);
    EXPECT_TRUE(after.wallsInView);
    EXPECT_EQ(after.onABar, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenResizeTest,
                         ::testing::Values(Resize{{540, 960}, {400, 990}}, Resize{{1080, 2400}, {2400, 1080}},
                                           Resize{{1280, 720}, {540, 960}}));

} // namespace
