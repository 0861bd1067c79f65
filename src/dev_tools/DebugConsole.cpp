/*
 * Connects a UI input field to a command listener. update() turns Return into submit() and Escape
 * into taking or releasing focus; submit() wraps the line in an event, runs the listener, and
 * passes its answer to the log, lastReply() and the field's placeholder. The placeholder's first
 * text is saved in start(), before an answer can replace it.
 */
#include "dev_tools/DebugConsole.h"

#include "dev_tools/DebugConsoleEvent.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h" // Selectable.h needs the complete type
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

#include <exception>
#include <stdexcept>

namespace jf {

void DebugConsole::start() {
    inputField_ = getComponent<InputField>();
    if (InputField* field = inputField_.get(); field && field->placeholder)
        hint_ = field->placeholder->text();
}

void DebugConsole::update() {
    InputField* field = inputField_.get();
    if (!field)
        throw std::runtime_error("DebugConsole on '" + gameObject().name() + "' has no InputField on its object");
    const Input& input = Input::current();
    const bool focused = field->isFocused();
    // Return is tested first, so if both keys go down in one frame the line is submitted and the
    // focus stays as it is.
    if (input.getKeyDown("return") && (focused || !input.keyboardTaken())) {
        submit(field->text());
    } else if (input.getKeyDown("escape")) {
        if (focused) {
            field->deactivateInputField();
        } else {
            field->select();
            field->activateInputField();
        }
    }
}

void DebugConsole::submit(const std::string& line) {
    DebugConsoleEvent e(line);
    std::string reply;
    if (eventListener) {
        // A failing command must not take the console (or the frame) down with it.
        try {
            eventListener(e);
            // Read only after the listener returns: an answer it gave before throwing is lost, and
            // the error text takes its place.
            reply = e.replyText();
            if (!reply.empty())
                Log::info("Console: " + line + ": " + reply);
        } catch (const std::exception& error) {
            reply = std::string("error: ") + error.what();
            Log::error("Console: " + line + ": " + reply);
        }
    } else {
        Log::info("Console line without a listener: " + line);
    }
    // Stored even when there is no input field, so a caller of submit() can still read the answer.
    // While the listener runs, lastReply() still holds the previous one.
    lastReply_ = reply;
    if (InputField* field = inputField_.get()) {
        // Clearing comes after the last use of line, which would change under us if it referred to
        // the field's own text.
        field->setText("");
        show(reply);
    }
}

void DebugConsole::show(const std::string& reply) {
    InputField* field = inputField_.get();
    Text* placeholder = field ? field->placeholder.get() : nullptr;
    if (placeholder)
        placeholder->setText(reply.empty() ? hint_ : reply);
}

void DebugConsole::describe(ComponentBuilder<DebugConsole>& b) {
    b.name("DebugConsole");
}

} // namespace jf
