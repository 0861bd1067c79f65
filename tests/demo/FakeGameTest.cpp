/*
 * Drives the game with hand-placed pictures and synthetic input events, without loading a scene. A
 * test creates pictures on the fixture's canvas, then calls play, which wires them, the sprite
 * pool and the score text into a game and runs the first frame. After that, events are pushed into
 * the engine's input and take effect at the next frame. The tests cover picking by distance,
 * dragging, the outcomes of a drop, mouse against touch, and an empty pool.
 */
#include "demo/FakeGame.h"

#include "demo/DemoComponents.h"
#include "demo/FakeEmoji.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace jf;

namespace {

// Pictures placed by screen pixel on a canvas, and the game over them. Sprites are plain-colour
// textures, so the pictures compare by identity as emoji sprites do.
class FakeGameTest : public ::testing::Test {
protected:
    // The screen size is set before the canvas exists, so that positions given in pixels match the
    // 1080 by 1920 screen from the start.
    FakeGameTest() {
        registerDemoComponents();
        engine.service<RenderSystem>().setScreenSize(1080, 1920);
        GameObject& canvasObject = engine.createObject("Canvas");
        canvas = &canvasObject.addComponent<Canvas>();
        GameObject& scoreObject = engine.createObject("Score", &canvas->transform());
        scoreObject.addComponent<RectTransform>();
        score = &scoreObject.addComponent<Text>();
        score->setText("0");
    }

    // The position is set before play runs the first frame, because the picture records its home
    // position at start. Later drops are checked against that home.
    FakeEmoji& picture(const std::string& name, Vec2 pixels) {
        GameObject& g = engine.createObject(name, &canvas->transform());
        g.addComponent<RectTransform>().setSizeDelta({160, 160});
        g.addComponent<UiImage>();
        g.transform().setPosition({pixels.x, pixels.y, 0});
        return g.addComponent<FakeEmoji>();
    }

    // The game over `pictures` in list order with `pool`; runs the first frame (every start).
    FakeGame& play(const std::vector<FakeEmoji*>& pictures, std::vector<std::shared_ptr<Texture>> pool) {
        game = &engine.createObject("FakeGame").addComponent<FakeGame>();
        for (FakeEmoji* p : pictures)
            game->emojis.emplace_back(p);
        game->sprites = std::move(pool);
        game->text = score;
        frame();
        return *game;
    }

    // Only queues the event. Several pushes before one frame are handled together in that frame,
    // while separate frames let the game see each stage of a gesture.
    void push(InputEvent::Kind kind, Vec2 at, int finger = 0) {
        InputEvent e;
        e.kind = kind;
        e.fingerId = finger;
        e.position = at;
        engine.input().push(e);
    }
    void frame() { engine.frame(1.0f / 60); }
    // A finger goes down, moves to `to` and lifts, a frame each.
    void drag(Vec2 from, Vec2 to) {
        push(InputEvent::Kind::TouchDown, from);
        frame();
        push(InputEvent::Kind::TouchMove, to);
        frame();
        push(InputEvent::Kind::TouchUp, to);
        frame();
    }
    static Vec2 at(const FakeEmoji& e) { return {e.transform().position().x, e.transform().position().y}; }
    static std::shared_ptr<Texture> sprite(Color c) { return Texture::solid(4, 4, c); }

    Engine engine;
    Canvas* canvas = nullptr;
    Text* score = nullptr;
    FakeGame* game = nullptr;
    // Tests compare these shared pointers, not colours, so the same two objects are reused
    // throughout instead of making a new texture for each check.
    std::shared_ptr<Texture> red = sprite({1, 0, 0, 1}), blue = sprite({0, 0, 1, 1});
};

TEST_F(FakeGameTest, EveryPictureShowsASpriteOfThePoolAtStart) {
    FakeEmoji& a = picture("A", {200, 300});
    FakeEmoji& b = picture("B", {800, 300});
    play({&a, &b}, {red, blue});
    for (FakeEmoji* e : {&a, &b}) {
        const auto& s = e->uiImage().sprite();
        EXPECT_TRUE(s == red || s == blue);
        // The picture copied its image at its own start, when no sprite was set yet, so it holds
        // null even though the game has since assigned one.
        EXPECT_EQ(e->image, nullptr); // read before the game gave it one
    }
    EXPECT_FLOAT_EQ(a.originalPosition.x, 200.0f);
    EXPECT_FLOAT_EQ(a.originalPosition.y, 300.0f);
}

// The name becomes the test's suffix through the generator passed to the instantiation, so it must
// be unique and made of letters, digits or underscores.
struct PickCase {
    const char* name;
    Vec2 touch;
    bool picked;
};

// The base fixture is a plain test, so the parameter support is mixed in through
// WithParamInterface.
class PickDistanceTest : public FakeGameTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(PickDistanceTest, APictureIsPickedUpOnlyWhenTheTouchBeginsLessThanThreeHundredPixelsAway) {
    FakeEmoji& a = picture("A", {500, 1000});
    play({&a}, {red});
    push(InputEvent::Kind::TouchDown, GetParam().touch);
    frame();
    EXPECT_EQ(game->getDraggedEmoji() == &a, GetParam().picked);
}

INSTANTIATE_TEST_SUITE_P(Distances, PickDistanceTest,
                         ::testing::Values(PickCase{"OnThePicture", {500, 1000}, true},
                                           PickCase{"TwoHundredNinetyNineRight", {799, 1000}, true},
                                           PickCase{"ExactlyThreeHundredRight", {800, 1000}, false},
                                           PickCase{"ExactlyThreeHundredDiagonally", {680, 1240}, false},
                                           PickCase{"JustUnderThreeHundredDiagonally", {679.5f, 1239.5f}, true}),
                         [](const ::testing::TestParamInfo<PickCase>& param) { return std::string(param.param.name); });

TEST_F(FakeGameTest, OnEqualDistancesTheEarlierPictureInTheListIsPickedUp) {
    FakeEmoji& left = picture("Left", {300, 1000});
    FakeEmoji& right = picture("Right", {700, 1000});
    // Both pictures are 200 pixels from the touch, within reach. The list order is the reverse of
    // the creation order, so the result shows that the list decides, not which object was made
    // first.
    play({&right, &left}, {red});
    push(InputEvent::Kind::TouchDown, {500, 1000});
    frame();
    EXPECT_EQ(game->getDraggedEmoji(), &right);
}

TEST_F(FakeGameTest, TheDraggedPictureFollowsTheFingerInTheCanvasPlane) {
    FakeEmoji& a = picture("A", {200, 300});
    play({&a}, {red});
    push(InputEvent::Kind::TouchDown, {210, 310});
    frame();
    // The picture jumps to the finger in the frame of the touch itself; the initial offset of 10
    // pixels each way is not kept.
    EXPECT_EQ(at(a), (Vec2{210, 310}));
    push(InputEvent::Kind::TouchMove, {640, 900});
    frame();
    EXPECT_EQ(at(a), (Vec2{640, 900}));
    EXPECT_FLOAT_EQ(a.transform().position().z, 0.0f);
}

TEST_F(FakeGameTest, APictureDroppedFarFromEveryOtherStaysWhereItWasDropped) {
    FakeEmoji& a = picture("A", {200, 300});
    FakeEmoji& b = picture("B", {800, 300});
    // With only red in the pool both pictures match, so it is distance alone that prevents a
    // score: the drop is about 1237 pixels from B.
    play({&a, &b}, {red});
    drag({200, 300}, {500, 1500});
    EXPECT_EQ(at(a), (Vec2{500, 1500}));
    EXPECT_EQ(game->getDraggedEmoji(), nullptr);
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_EQ(score->text(), "0");
}

TEST_F(FakeGameTest, APictureDroppedOnADifferentPictureGoesHomeAndScoresNothing) {
    FakeEmoji& a = picture("A", {200, 300});
    FakeEmoji& b = picture("B", {800, 300});
    play({&a, &b}, {red});
    // Set after play so that the start does not overwrite it; the pictures now differ although the
    // drop lands about 28 pixels from B.
    b.uiImage().setSprite(blue);
    drag({200, 300}, {780, 320});
    EXPECT_EQ(at(a), (Vec2{200, 300}));
    EXPECT_EQ(a.uiImage().sprite(), red);
    EXPECT_EQ(b.uiImage().sprite(), blue);
    EXPECT_EQ(game->getScore(), 0);
    EXPECT_EQ(score->text(), "0");
}

TEST_F(FakeGameTest, APictureDroppedOnAMatchGoesHomeBothGetNewPicturesAndTheScoreTextCounts) {
    FakeEmoji& a = picture("A", {200, 300});
    FakeEmoji& b = picture("B", {800, 300});
    FakeEmoji& c = picture("C", {500, 1500});
    // A pool of one sprite makes the random pick certain: whatever is drawn anew must be red.
    play({&a, &b, &c}, {red});
    // Both show a picture that is not in the pool, so new ones are told apart.
    a.uiImage().setSprite(blue);
    b.uiImage().setSprite(blue);
    drag({200, 300}, {790, 310});
    EXPECT_EQ(at(a), (Vec2{200, 300}));
    EXPECT_EQ(a.uiImage().sprite(), red);
    EXPECT_EQ(b.uiImage().sprite(), red);
    EXPECT_EQ(game->getScore(), 1);
    EXPECT_EQ(score->text(), "1");
    // A is home again, 600 pixels from this touch, so B is the one picked up. It lands about 14
    // pixels from C, and the count goes on from the earlier point.
    drag({800, 300}, {510, 1490}); // all red now: another match
    EXPECT_EQ(score->text(), "2");
    EXPECT_EQ(at(b), (Vec2{800, 300}));
}

TEST_F(FakeGameTest, TheMouseStandsInForAFingerWhenNoFingerIsDown) {
    FakeEmoji& a = picture("A", {200, 300});
    FakeEmoji& b = picture("B", {800, 300});
    play({&a, &b}, {red});
    push(InputEvent::Kind::MouseDown, {200, 300});
    frame();
    ASSERT_EQ(game->getDraggedEmoji(), &a);
    push(InputEvent::Kind::MouseMove, {600, 700});
    frame();
    EXPECT_EQ(at(a), (Vec2{600, 700})); // held: the position follows without a call
    // The last move and the release arrive in the same frame, so the drop must use the release
    // position, 20 pixels from B. Both pictures are red, which makes it a match.
    push(InputEvent::Kind::MouseMove, {800, 320});
    push(InputEvent::Kind::MouseUp, {800, 320});
    frame();
    EXPECT_EQ(game->getScore(), 1);
    EXPECT_EQ(at(a), (Vec2{200, 300}));
}

TEST_F(FakeGameTest, TheMouseIsIgnoredWhileAFingerIsDown) {
    FakeEmoji& a = picture("A", {200, 300});
    play({&a}, {red});
    // Finger 1 stays down for the rest of the test, so the press right on the picture in the next
    // step would pick it up if the mouse were still read.
    push(InputEvent::Kind::TouchDown, {900, 1800}, 1); // far from every picture
    frame();
    push(InputEvent::Kind::MouseDown, {200, 300});
    frame();
    EXPECT_EQ(game->getDraggedEmoji(), nullptr);
}

TEST_F(FakeGameTest, ADropEndsTheDragForEveryFinger) {
    FakeEmoji& a = picture("A", {200, 300});
    FakeEmoji& b = picture("B", {800, 300});
    play({&a, &b}, {red});
    b.uiImage().setSprite(blue);
    // Finger 1 picks up nothing here but remains down while finger 0 drags and drops the picture.
    push(InputEvent::Kind::TouchDown, {900, 1800}, 1);
    frame();
    push(InputEvent::Kind::TouchDown, {200, 300}, 0);
    frame();
    ASSERT_EQ(game->getDraggedEmoji(), &a);
    push(InputEvent::Kind::TouchMove, {400, 900}, 0);
    frame();
    push(InputEvent::Kind::TouchUp, {400, 900}, 0);
    frame();
    EXPECT_EQ(game->getDraggedEmoji(), nullptr);
    push(InputEvent::Kind::TouchMove, {950, 1700}, 1); // the other finger moves on
    frame();
    // Had the drag outlived the drop, the remaining finger's move would have pulled the picture to
    // (950, 1700).
    EXPECT_EQ(at(a), (Vec2{400, 900}));
}

TEST_F(FakeGameTest, AnEmptyPoolFailsAtStartWithTheRandomPickError) {
    FakeEmoji& a = picture("A", {200, 300});
    // The capture starts before play, because the error is logged during the first frame that play
    // runs.
    LogCapture log;
    play({&a}, {});
    // An assertion that stops the test, since the next line indexes the first error text. The
    // failed start is logged and does not escape the frame, so play still returns and the picture
    // keeps no sprite.
    ASSERT_EQ(log.errorCount(), 1);
    EXPECT_NE(log.texts(LogLevel::Error)[0].find("the list is empty"), std::string::npos);
    EXPECT_EQ(a.uiImage().sprite(), nullptr);
}

} // namespace
