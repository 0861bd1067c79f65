/*
 * Edits one line of text from typed input and reports changes to listeners. Focus is kept in the
 * UiSystem, not here: activateInputField() registers the field there and takes the keyboard, and
 * update() edits only while that registration still names this field. Typed text and text set by
 * code both pass through setText(), which cuts to the limit, compares, updates the display and
 * then fires onValueChanged.
 */
#include "platform/ui/InputField.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiCodecs.h"
#include "platform/ui/UiSystem.h"

namespace jf {

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so the top two bits tell them from the byte
// that starts a character.
bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

size_t countChars(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!isContinuation(c))
            ++n;
    return n;
}

// The first `n` UTF-8 characters of `s`.
std::string firstChars(const std::string& s, size_t n) {
    size_t count = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(s[i]))) {
            // The cut falls on the first byte of the character after the n-th, so none is split:
            // for "aéb" and n = 2, characters start at bytes 0, 1 and 3, and the first 3 bytes are
            // returned.
            if (count == n)
                return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

// Removes continuation bytes back to and including the byte that starts the character, so a
// multi-byte character goes as a whole. An empty string is left alone.
void popChar(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if (!isContinuation(c))
            break;
    }
}

} // namespace

void InputField::setText(std::string text) {
    // Cutting comes before comparing, so typing into a full field ends up with the old text and
    // fires no event.
    if (characterLimit_ > 0 && countChars(text) > static_cast<size_t>(characterLimit_))
        text = firstChars(text, static_cast<size_t>(characterLimit_));
    if (text == text_)
        return;
    text_ = std::move(text);
    refresh();
    // Fired last, so a listener that reads text() or the display finds the new value.
    onValueChanged.invoke(text_);
}

void InputField::select() {
    UiSystem::current().setSelected(this);
}

void InputField::activateInputField() {
    if (!isActiveAndEnabled() || !interactable())
        return;
    select();
    UiSystem::current().setFocusedField(this);
    Input::current().takeKeyboard(this);
}

void InputField::deactivateInputField() {
    UiSystem& ui = UiSystem::current();
    // Another field may hold the focus by now, and that one must keep it.
    if (ui.focusedField() == this)
        ui.setFocusedField(nullptr);
    Input::current().releaseKeyboard(this);
}

bool InputField::isFocused() const {
    Engine* e = Engine::tryCurrent();
    UiSystem* ui = e ? e->findService<UiSystem>() : nullptr;
    return ui && ui->focusedField() == this;
}

bool InputField::isSelected() const {
    Engine* e = Engine::tryCurrent();
    UiSystem* ui = e ? e->findService<UiSystem>() : nullptr;
    return ui && ui->selected() == this;
}

void InputField::submit() {
    onSubmit.invoke(text_);
}

void InputField::start() {
    if (!textComponent)
        if (Transform* t = transform().find("Text"))
            textComponent = Ref<Text>(t->gameObject().getComponent<Text>());
    // A template fills text_ directly, without setText(), so the display is brought in line here.
    refresh();
}

void InputField::update() {
    Input& input = Input::current();
    if (!isFocused()) {
        // Focus moved on without this field being told (the UI service set another or none).
        input.releaseKeyboard(this);
        return;
    }
    // The edits go to a copy, so a frame with several typed characters ends in a single setText()
    // and at most one onValueChanged.
    std::string next = text_;
    for (char ch : input.inputString()) {
        // Read as unsigned so that bytes from 0x80 up, which make up multi-byte characters, pass
        // the test against 0x20; as signed values they would be negative and be dropped.
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\b')
            popChar(next);
        else if (c >= 0x20 && c != 0x7F) // control characters (return, tab, escape) are not text
            next += ch;
    }
    if (input.getKeyDown("backspace"))
        popChar(next);
    setText(std::move(next));
}

void InputField::onPointerDown(const PointerEvent& e) {
    Selectable::onPointerDown(e);
    activateInputField();
}

void InputField::onDisable() {
    Selectable::onDisable();
    if (Engine* e = Engine::tryCurrent())
        if (UiSystem* ui = e->findService<UiSystem>(); ui && ui->focusedField() == this)
            ui->setFocusedField(nullptr);
    Input::current().releaseKeyboard(this);
}

void InputField::refresh() {
    if (textComponent)
        textComponent->setText(text_);
    if (placeholder)
        placeholder->setEnabled(text_.empty());
}

void InputField::describe(ComponentBuilder<InputField>& b) {
    b.name("InputField")
        .inherits<Selectable>()
        .field("text", &InputField::text_)
        .field("characterLimit", &InputField::characterLimit_)
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onSubmit", &InputField::onSubmit)
        .method("select", &InputField::select)
        .method("activateInputField", &InputField::activateInputField)
        .method("deactivateInputField", &InputField::deactivateInputField)
        .method("submit", &InputField::submit);
}

} // namespace jf
