#include "dev_tools/DebugConsole.h"

#include "dev_tools/DebugConsoleEvent.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h" // Selectable.h needs the complete type
#include "platform/ui/InputField.h"

#include <stdexcept>

namespace jf {

void DebugConsole::start() {
    inputField_ = getComponent<InputField>();
}

void DebugConsole::update() {
    InputField* field = inputField_.get();
    if (!field)
        throw std::runtime_error("DebugConsole on '" + gameObject().name() + "' has no InputField on its object");
    const Input& input = Input::current();
    if (input.getKeyDown("return")) {
        submit(field->text());
    } else if (input.getKeyDown("escape")) {
        field->select();
        field->activateInputField();
    }
}

void DebugConsole::submit(const std::string& line) {
    DebugConsoleEvent e(line);
    if (eventListener)
        eventListener(e);
    else
        Log::info("Console line without a listener: " + line);
    if (InputField* field = inputField_.get())
        field->setText("");
}

void DebugConsole::describe(ComponentBuilder<DebugConsole>& b) {
    b.name("DebugConsole");
}

} // namespace jf
