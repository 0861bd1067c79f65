/*
 * Feeds text, key and touch events to an InputField and checks its text, its focus and who holds
 * the keyboard. Events are pushed into the engine's input and take effect when a frame runs, so
 * the helpers type(), key() and tapAt() end with one. Calls such as activateInputField() are made
 * directly on the field. A listener collects the reported values in changes, which lets a test
 * show that an ignored input caused no notification.
 */
#include "platform/ui/InputField.h"

#include "UiTestScene.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

#include <functional>
#include <gtest/gtest.h>

namespace jf {
namespace {

class InputFieldTyping : public ::testing::Test {
protected:
    void SetUp() override {
        UiImage& box = ui.add<UiImage>("Console", {0, 0}, {800, 100});
        field = &box.gameObject().addComponent<InputField>();
        // The label has to be a child called "Text", because that is where the field displays what
        // it holds.
        label = &ui.add<Text>("Text", {0, 0}, {800, 100}, &box.transform());
        field->onValueChanged.addListener([this](const std::string& s) { changes.push_back(s); });
        // One frame runs before the test starts, so the field and its label have been through an
        // update when the first event arrives.
        ui.frame();
    }
    void type(const std::string& text) {
        ui.engine.input().push({InputEvent::Kind::Text, 0, {}, text});
        ui.frame();
    }
    // Press and release go into separate frames, so the key is seen as held for one frame.
    void key(const std::string& name) {
        ui.engine.input().push({InputEvent::Kind::KeyDown, 0, {}, name});
        ui.frame();
        ui.engine.input().push({InputEvent::Kind::KeyUp, 0, {}, name});
        ui.frame();
    }
    // Both events are queued before a single frame, so the field must react to a tap that begins
    // and ends within it.
    void tapAt(Vec2 p) {
        ui.engine.input().push({InputEvent::Kind::TouchDown, 0, p, {}});
        ui.engine.input().push({InputEvent::Kind::TouchUp, 0, p, {}});
        ui.frame();
    }

    test::UiTestScene ui;
    InputField* field = nullptr;
    Text* label = nullptr;
    std::vector<std::string> changes;
};

TEST_F(InputFieldTyping, TypingGoesNowhereUntilTheFieldIsActivated) {
    type("load");
    EXPECT_EQ(field->text(), "");
    field->select();
    type("x");
    EXPECT_EQ(field->text(), "") << "selection alone does not take typing";
    field->activateInputField();
    EXPECT_TRUE(field->isFocused());
    type("load level 3");
    // The text is exactly the last string, which shows that the earlier typing was dropped and not
    // kept until the field became active.
    EXPECT_EQ(field->text(), "load level 3");
    EXPECT_EQ(label->text(), "load level 3") << "the child named Text shows it";
}

TEST_F(InputFieldTyping, BackspaceRemovesWholeCharactersAndControlCharactersAreNotText) {
    field->activateInputField();
    type("n\xC3\xA9"); // "né"
    type("\t\r\x1B");  // tab, return, escape: left to the owner
    EXPECT_EQ(field->text(), "n\xC3\xA9");
    // The accented letter takes two bytes in UTF-8. One backspace must remove both, or half a
    // character would be left behind.
    key("backspace");
    EXPECT_EQ(field->text(), "n");
    // Two entries for three inputs: the control characters neither change the text nor report a
    // change.
    EXPECT_EQ(changes, (std::vector<std::string>{"n\xC3\xA9", "n"}));
}

TEST_F(InputFieldTyping, APressFocusesTheFieldAndAPressElsewhereUnfocusesIt) {
    // The field is 400 x 50 pixels around (270, 480), so this point hits it, while y = 900 lies
    // far above its upper edge at 505.
    tapAt({270, 480});
    EXPECT_TRUE(field->isFocused());
    type("ab");
    tapAt({270, 900});
    EXPECT_FALSE(field->isFocused());
    type("c");
    EXPECT_EQ(field->text(), "ab");
}

// Every way a field gains or loses focus must take or give back the keyboard, or typing would
// press shortcuts (or shortcuts would stay dead after the field lets go).
TEST_F(InputFieldTyping, TheKeyboardIsTakenExactlyWhileTheFieldIsFocused) {
    const Input& input = ui.engine.input();
    // Pairs one way to gain focus with one way to lose it. The string names the pair in failure
    // messages.
    struct Case {
        const char* how;
        std::function<void()> focus;
        std::function<void()> unfocus;
    };
    const Case cases[] = {
        {"activate, deactivate", [&] { field->activateInputField(); }, [&] { field->deactivateInputField(); }},
        {"press on it, press elsewhere",
         [&] {
             tapAt({270, 480});
         },
         [&] {
             tapAt({270, 900});
         }},
        {"activate, disable", [&] { field->activateInputField(); }, [&] { field->setEnabled(false); }},
        {"activate, deactivate the object", [&] { field->activateInputField(); },
         [&] { field->gameObject().setActive(false); }},
        {"activate, the UI service drops the focus", [&] { field->activateInputField(); },
         [&] {
             // The service drops the focus from outside the field. A frame follows so that the
             // field can notice and give back the keyboard.
             UiSystem::current().setFocusedField(nullptr);
             ui.frame();
         }},
    };
    for (const Case& c : cases) {
        // All cases share one field, and some leave it disabled or its object inactive, so both
        // are undone first. The keyboard must be free before a case starts, or its result would
        // prove nothing.
        field->setEnabled(true);
        field->gameObject().setActive(true);
        ui.frame();
        ASSERT_FALSE(input.keyboardTaken()) << c.how;
        c.focus();
        EXPECT_TRUE(field->isFocused()) << c.how;
        EXPECT_TRUE(input.keyboardTakenBy(field)) << c.how;
        c.unfocus();
        EXPECT_FALSE(field->isFocused()) << c.how;
        EXPECT_FALSE(input.keyboardTaken()) << c.how;
    }
}

TEST_F(InputFieldTyping, KeysTypedIntoTheFieldAreNotHotkeys) {
    field->activateInputField();
    // No release is sent, so the key is still down when the field lets go at the end of the test.
    ui.engine.input().push({InputEvent::Kind::KeyDown, 0, {}, "v"});
    ui.engine.input().push({InputEvent::Kind::Text, 0, {}, "v"});
    ui.frame();
    const Input& input = ui.engine.input();
    EXPECT_EQ(field->text(), "v");
    EXPECT_TRUE(input.getKey("v")) << "the field and its owner still see the key";
    EXPECT_FALSE(input.getHotkey("v"));
    EXPECT_FALSE(input.getHotkeyDown("v"));
    field->deactivateInputField();
    // No frame runs in between: the shortcut is back as soon as the field is deactivated.
    EXPECT_TRUE(input.getHotkey("v")) << "a held key is a shortcut again once the field lets go";
}

TEST_F(InputFieldTyping, AFieldLosingFocusToAnotherDoesNotFreeTheOthersKeyboard) {
    UiImage& box = ui.add<UiImage>("Other", {0, 300}, {800, 100});
    InputField& other = box.gameObject().addComponent<InputField>();
    ui.frame();
    field->activateInputField();
    other.activateInputField();
    ui.frame();
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(ui.engine.input().keyboardTakenBy(&other));
    // The first field has already lost the focus. Deactivating it again must not release a
    // keyboard that now belongs to the other one.
    field->deactivateInputField();
    EXPECT_TRUE(ui.engine.input().keyboardTakenBy(&other));
}

TEST_F(InputFieldTyping, SettingTheTextReplacesItAndRespectsTheLimit) {
    field->setCharacterLimit(4);
    field->setText("next level");
    EXPECT_EQ(field->text(), "next");
    // The field is active, so the "!" is refused because four characters are already there and not
    // for want of focus. It adds no entry to changes either.
    field->activateInputField();
    type("!");
    EXPECT_EQ(field->text(), "next");
    field->setText("");
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(changes, (std::vector<std::string>{"next", ""}));
}

TEST_F(InputFieldTyping, SubmitSendsTheCurrentText) {
    std::string got;
    field->onSubmit.addListener([&](const std::string& s) { got = s; });
    field->setText("finish");
    // Submitting works on a field that was never activated, and the listener has run by the time
    // the call returns.
    field->submit();
    EXPECT_EQ(got, "finish");
}

} // namespace
} // namespace jf
