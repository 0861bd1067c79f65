#include "platform/ui/InputField.h"

#include "UiTestScene.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

class InputFieldTyping : public ::testing::Test {
protected:
    void SetUp() override {
        UiImage& box = ui.add<UiImage>("Console", {0, 0}, {800, 100});
        field = &box.gameObject().addComponent<InputField>();
        label = &ui.add<Text>("Text", {0, 0}, {800, 100}, &box.transform());
        field->onValueChanged.addListener([this](const std::string& s) { changes.push_back(s); });
        ui.frame();
    }
    void type(const std::string& text) {
        ui.engine.input().push({InputEvent::Kind::Text, 0, {}, text});
        ui.frame();
    }
    void key(const std::string& name) {
        ui.engine.input().push({InputEvent::Kind::KeyDown, 0, {}, name});
        ui.frame();
        ui.engine.input().push({InputEvent::Kind::KeyUp, 0, {}, name});
        ui.frame();
    }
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
    EXPECT_EQ(field->text(), "load level 3");
    EXPECT_EQ(label->text(), "load level 3") << "the child named Text shows it";
}

TEST_F(InputFieldTyping, BackspaceRemovesWholeCharactersAndControlCharactersAreNotText) {
    field->activateInputField();
    type("n\xC3\xA9"); // "né"
    type("\t\r\x1B");  // tab, return, escape: left to the owner
    EXPECT_EQ(field->text(), "n\xC3\xA9");
    key("backspace");
    EXPECT_EQ(field->text(), "n");
    EXPECT_EQ(changes, (std::vector<std::string>{"n\xC3\xA9", "n"}));
}

TEST_F(InputFieldTyping, APressFocusesTheFieldAndAPressElsewhereUnfocusesIt) {
    tapAt({270, 480});
    EXPECT_TRUE(field->isFocused());
    type("ab");
    tapAt({270, 900});
    EXPECT_FALSE(field->isFocused());
    type("c");
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(InputFieldTyping, SettingTheTextReplacesItAndRespectsTheLimit) {
    field->setCharacterLimit(4);
    field->setText("next level");
    EXPECT_EQ(field->text(), "next");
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
    field->submit();
    EXPECT_EQ(got, "finish");
}

} // namespace
} // namespace jf
