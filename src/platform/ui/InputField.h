#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvent.h"

#include <string>

namespace jf {

// A one-line text entry. A press on it (or select() + activateInputField()) focuses it; while focused,
// the text typed each frame (Input::inputString()) is appended and the "backspace" key removes the
// last character. Return and Escape are left to the field's owner (a console submits on Return and
// refocuses on Escape). Only one field is focused at a time; a press elsewhere unfocuses it. While
// focused the field holds the keyboard (Input::takeKeyboard), so that what is typed is no shortcut.
// The text shows in textComponent (the child "Text" is used when unset); placeholder shows while the
// text is empty.
class InputField : public Selectable {
public:
    static void describe(ComponentBuilder<InputField>& b);

    const std::string& text() const { return text_; }
    // Replaces the text (cut to characterLimit) and fires onValueChanged when it changed.
    void setText(std::string text);
    // 0: no limit. Counted in UTF-8 characters.
    int characterLimit() const { return characterLimit_; }
    void setCharacterLimit(int n) { characterLimit_ = n; }

    // Makes this the selected UI element (selection alone does not take typing).
    void select();
    // Starts taking typed text.
    void activateInputField();
    void deactivateInputField();
    bool isFocused() const;
    bool isSelected() const;

    // Fires onSubmit with the current text (for owners that submit on a key of their choice).
    void submit();

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onSubmit;

    Ref<Text> textComponent;
    Ref<Text> placeholder;

    void start() override;
    void update() override;
    void onPointerDown(const PointerEvent& e) override;
    void onDisable() override;

private:
    void refresh();
    std::string text_;
    int characterLimit_ = 0;
};

} // namespace jf
