#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <functional>

namespace jf {

class DebugConsoleEvent;
class InputField;

// A one-line developer console on the object of a UI input field: Return hands the typed line, as
// a DebugConsoleEvent, to eventListener and clears the field; Escape focuses the field for typing
// and, pressed again, lets it go. The listener's reply (or the error it threw) is logged and shown in
// the field's placeholder (its own text comes back after a line without one), so the answer stands
// where the line was typed. Return counts while the field is focused or no text field has the
// keyboard, so another field's Return is not a command.
class DebugConsole : public Component {
public:
    static void describe(ComponentBuilder<DebugConsole>& b);

    using Listener = std::function<void(DebugConsoleEvent& e)>;

    // Set by the console's owner; a line submitted without a listener is only logged.
    Listener eventListener;

    void start() override;
    void update() override;

    // Submits `line` as Return would (for tools and tests); the field is cleared afterwards.
    void submit(const std::string& line);

    // The answer to the last line: its reply, or the error its listener threw.
    const std::string& lastReply() const { return lastReply_; }

private:
    void show(const std::string& reply);

    Ref<InputField> inputField_;
    std::string lastReply_;
    std::string hint_; // the placeholder's own text, shown again after a line without a reply
};

} // namespace jf
