/*
 * Exercises who owns the keyboard: a text field claims it by address, and while that claim stands
 * hotkey queries answer false but raw key queries keep working. The tests feed key events through
 * the queue, start a frame so they take effect, then read the same key both ways. Ownership lives
 * in the Input object and outlasts a frame, so it ends only by a release from the current owner.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

// No key-up is pushed, so the key still reads as held in later frames.
void pressAndHold(Input& input, const char* key) {
    input.push({InputEvent::Kind::KeyDown, 0, {}, key});
    input.beginFrame();
}

TEST(InputKeyboard, HotkeysAreTheRawKeysOnlyWhileNoTextFieldHasTheKeyboard) {
    Input input;
    pressAndHold(input, "k");
    EXPECT_TRUE(input.getHotkeyDown("k"));
    EXPECT_TRUE(input.getHotkey("k"));

    int field = 0;
    input.takeKeyboard(&field);
    EXPECT_TRUE(input.keyboardTaken());
    EXPECT_TRUE(input.getKeyDown("k")) << "the raw key stays for the field and its owner";
    EXPECT_FALSE(input.getHotkeyDown("k"));
    EXPECT_FALSE(input.getHotkey("k"));

    input.releaseKeyboard(&field);
    EXPECT_TRUE(input.getHotkey("k"));
}

TEST(InputKeyboard, OnlyTheOwnerCanGiveTheKeyboardBack) {
    Input input;
    int first = 0, second = 0;
    input.takeKeyboard(&first);
    input.takeKeyboard(&second); // focus moved to the second field
    input.releaseKeyboard(&first);
    EXPECT_TRUE(input.keyboardTakenBy(&second));
    EXPECT_FALSE(input.keyboardTakenBy(&first));
    EXPECT_FALSE(input.keyboardTakenBy(nullptr));
    // A null release leaves the second field in charge.
    input.releaseKeyboard(nullptr);
    EXPECT_TRUE(input.keyboardTaken());
    input.releaseKeyboard(&second);
    EXPECT_FALSE(input.keyboardTaken());
}

TEST(InputKeyboard, TheKeyboardStaysTakenAcrossFrames) {
    Input input;
    int field = 0;
    input.takeKeyboard(&field);
    pressAndHold(input, "v");
    input.beginFrame();
    EXPECT_TRUE(input.getKey("v"));
    EXPECT_FALSE(input.getHotkey("v")) << "a key held while typing is no video recording";
}

} // namespace
} // namespace jf
