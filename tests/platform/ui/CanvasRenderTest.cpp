/*
 * Draws a small start screen on a headless display and checks the pixels that come back. SetUp()
 * attaches the display to the engine and builds the canvas, gradient, title and button; a test may
 * then change an element or push input, and drawFrame() runs one engine frame and reads the image.
 * Expected positions follow from the canvas scale of 0.5, and expected background colours from
 * blending the two gradient colours by height. Helper functions turn the image upside down for
 * lookups and compare colours in byte steps.
 */
#include "platform/core/Engine.h"
#include "platform/render/Display.h"
#include "platform/render/ImageEncoding.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace jf {
namespace {

struct Rgb {
    int r, g, b;
};

// Pixel at screen point (x, y), y counted from the bottom as the UI does.
Rgb at(const Image& img, int x, int y) {
    // Image rows run from the top, so y is mirrored: in a 960 pixel high image y = 0 reads row 959
    // and y = 959 reads row 0. The point must lie inside the image.
    const std::uint8_t* p = img.pixel(x, img.height - 1 - y);
    return {p[0], p[1], p[2]};
}

// The wanted colour is converted to bytes first, so the tolerance counts steps of 0 to 255 and
// leaves room for rounding and blending.
void expectNear(Rgb got, Color want, int tolerance, const std::string& what) {
    EXPECT_NEAR(got.r, Color::toByte(want.r), tolerance) << what;
    EXPECT_NEAR(got.g, Color::toByte(want.g), tolerance) << what;
    EXPECT_NEAR(got.b, Color::toByte(want.b), tolerance) << what;
}

// The limits separate the title from all else on the start screen: the gradient's green stays near
// 0.3, about 77, and the button's red is 0.2, or 51. Both fall short of 200.
bool isText(Rgb p) {
    return p.r > 200 && p.g > 200 && p.b < 80; // yellow glyphs
}

// A start screen on a 540 x 960 headless display (canvas scale 0.5): a full-screen gradient
// background, a title text near the top and a rounded button low in the middle.
class CanvasOnScreen : public ::testing::Test {
protected:
    static constexpr Color TOP{0.9f, 0.25f, 0.3f, 1};
    static constexpr Color BOTTOM{0.15f, 0.3f, 0.85f, 1};
    static constexpr Color GREEN{0.2f, 0.8f, 0.4f, 1};

    void SetUp() override {
        display = Display::create({.width = 540, .height = 960, .headless = true});
        display->attach(engine);
        GameObject& canvasObject = engine.createObject("Screen");
        canvasObject.addComponent<Canvas>();

        GameObject& bg = engine.createObject("Background", &canvasObject.transform());
        bg.addComponent<RectTransform>().setStretch({0, 0}, {1, 1}, {0, 0}, {0, 0});
        background = &bg.addComponent<UiImage>();
        // The first colour ends up at the top and the second at the bottom, as the gradient test
        // confirms. They are set on the image's own material.
        background->ownMaterial().setColor("_Color", TOP);
        background->ownMaterial().setColor("_Color2", BOTTOM);

        GameObject& title = engine.createObject("Level", &canvasObject.transform());
        RectTransform& trt = title.addComponent<RectTransform>();
        // On a canvas 1920 units high the band runs from 1520 to 1720 units, which is 760 to 860
        // pixels at half scale.
        trt.setStretch({0, 1}, {1, 1}, {0, -400}, {0, -200}); // a band 200 units high, 200 below the top
        text = &title.addComponent<Text>();
        text->setText("Level 12");
        text->setFontSize(120);
        text->setColor(Color{1, 1, 0, 1});

        GameObject& b = engine.createObject("StartButton", &canvasObject.transform());
        RectTransform& brt = b.addComponent<RectTransform>();
        // 600 x 200 units become 300 x 100 pixels, and 400 units below the centre becomes 200
        // pixels below y = 480. The button therefore covers x 120..420 and y 230..330.
        brt.setSizeDelta({600, 200});
        brt.setAnchoredPosition({0, -400});
        buttonImage = &b.addComponent<UiImage>();
        buttonImage->setColor(GREEN);
        buttonImage->setCornerRadius(60);
        button = &b.addComponent<Button>();
    }

    Canvas& canvas() { return *engine.activeScene().findRoot("Screen")->getComponent<Canvas>(); }

    Image drawFrame() {
        // The frame has to come first: changes made by a test reach the pixels when the engine
        // draws.
        engine.frame(1.0f / 60);
        return display->readPixels();
    }

    Engine engine;
    // Declared after the engine, so it is destroyed before the engine it is attached to. The raw
    // pointers below refer to components owned by the scene.
    std::unique_ptr<Display> display;
    UiImage* background = nullptr;
    UiImage* buttonImage = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
};

TEST_F(CanvasOnScreen, DrawsTheBackgroundGradientFromTopToBottom) {
    Image img = drawFrame();
    // Setting this variable to a directory saves the picture for viewing; the checks do not depend
    // on it.
    if (const char* dir = std::getenv("JF_UI_SNAPSHOT"))
        image::savePng(img, std::string(dir) + "/canvas.png");
    ASSERT_EQ(img.width, 540);
    expectNear(at(img, 20, 959), TOP, 6, "top row");
    expectNear(at(img, 20, 0), BOTTOM, 6, "bottom row");
    // The colour is sampled at the middle of a pixel, so row 480 stands for height 480.5. At x =
    // 520 the column passes to the right of the button, which matters for the row at 240.
    expectNear(at(img, 520, 480), Color::lerp(BOTTOM, TOP, 480.5f / 960.0f), 6, "half way up");
    expectNear(at(img, 520, 240), Color::lerp(BOTTOM, TOP, 240.5f / 960.0f), 6, "a quarter up");
}

TEST_F(CanvasOnScreen, DrawsTheButtonWithRoundedCornersOverTheBackground) {
    Image img = drawFrame();
    // Button: 300 x 100 pixels centred at (270, 280).
    expectNear(at(img, 270, 280), GREEN, 3, "centre");
    expectNear(at(img, 125, 280), GREEN, 3, "just inside the left edge");
    expectNear(at(img, 110, 280), Color::lerp(BOTTOM, TOP, 280.5f / 960.0f), 6, "left of the button");
    // The corner pixel of the rectangle lies outside the 30 pixel rounding.
    expectNear(at(img, 121, 231), Color::lerp(BOTTOM, TOP, 231.5f / 960.0f), 6, "cut corner");
}

TEST_F(CanvasOnScreen, DrawsTheTextCentredInItsBand) {
    Image img = drawFrame();
    // Band: y 760..860 pixels, full width. Glyphs of a 60 pixel font, centred.
    int minX = 540, maxX = -1, minY = 960, maxY = -1, count = 0;
    // The extremes start at the opposite ends, so the first yellow pixel found sets all four of
    // them.
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x)
            if (isText(at(img, x, y))) {
                ++count;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // This must stop the test when no text is found: the untouched start values would pass the
    // band checks, and their midpoint of 269.5 would even pass as centred.
    ASSERT_GT(count, 200) << "the text shows";
    EXPECT_GE(minY, 760);
    EXPECT_LE(maxY, 860);
    EXPECT_NEAR((minX + maxX) / 2.0, 270.0, 6.0) << "centred across";
    EXPECT_GT(maxX - minX, 150) << "eight characters at 60 pixels";
    EXPECT_LT(maxX - minX, 400);
}

TEST_F(CanvasOnScreen, FadesAndPressedTintChangeTheDrawnColour) {
    buttonImage->setAlpha(0.5f);
    Image faded = drawFrame();
    Color behind = Color::lerp(BOTTOM, TOP, 280.5f / 960.0f);
    expectNear(at(faded, 270, 280), Color::lerp(behind, GREEN, 0.5f), 6, "half faded");

    // Full alpha is restored so that the next colour check sees the pressed tint without the
    // background mixed in.
    buttonImage->setAlpha(1.0f);
    // No release follows, so the button is still held while the frame is drawn. The point is the
    // same one whose pixel is read, as input also counts y from the bottom.
    engine.input().push({InputEvent::Kind::TouchDown, 0, {270, 280}, {}});
    Image pressed = drawFrame();
    EXPECT_TRUE(button->isPressed());
    expectNear(at(pressed, 270, 280), GREEN * button->pressedColor(), 4, "pressed");

    text->setAlpha(0.0f);
    Image noText = drawFrame();
    int yellow = 0;
    // Scans the whole band of the title. The rest of the screen is left out because nothing else
    // is expected to be missing.
    for (int y = 760; y < 860; ++y)
        for (int x = 0; x < 540; ++x)
            yellow += isText(at(noText, x, y));
    EXPECT_EQ(yellow, 0) << "a text at alpha 0 is not drawn";
}

TEST_F(CanvasOnScreen, DrawsAnEmojiPictureByCodePoint) {
    GameObject& g = engine.createObject("Face", &canvas().transform());
    RectTransform& rt = g.addComponent<RectTransform>();
    rt.setSizeDelta({200, 200});
    rt.setAnchoredPosition({0, 200}); // 100 x 100 pixels centred at (270, 580)
    UiImage& face = g.addComponent<UiImage>();
    face.setEmoji("1F600");
    face.setPreserveAspect(true);
    // Stops here if the picture did not load, since the pixel checks below would then say nothing
    // about it.
    ASSERT_NE(face.texture(), nullptr);
    Image img = drawFrame();
    // The face is yellow about the middle of its left cheek; outside the picture the background shows.
    Rgb cheek = at(img, 240, 570);
    EXPECT_GT(cheek.r, 200);
    EXPECT_GT(cheek.g, 140);
    EXPECT_LT(cheek.b, 110);
    // The picture's square starts at x = 220, so this point is 20 pixels to the left of it.
    expectNear(at(img, 200, 580), Color::lerp(BOTTOM, TOP, 580.5f / 960.0f), 6, "beside the picture");
}

} // namespace
} // namespace jf
