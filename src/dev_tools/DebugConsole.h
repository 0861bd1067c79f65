#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <functional>

namespace jf {

class DebugConsoleEvent;
class InputField;

// A one-line developer console on the object of a UI input field: Return hands the typed line, as
// a DebugConsoleEvent, to eventListener and clears the field; Escape focuses the field for typing.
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

private:
    Ref<InputField> inputField_;
};

} // namespace jf
