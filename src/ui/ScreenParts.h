#pragma once

#include "platform/content/Resources.h"
#include "platform/content/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h" // Selectable.h needs the complete type
#include "utils/TransformUtils.h"

#include <string>

// The pieces the game's screens (level map, settings, pause menu) are put together from.
namespace jf::screens {

// Calls action(owner) whenever `button` is tapped, for as long as the owner lives.
template <class T, class Action> void listen(Button& button, T& owner, Action action) {
    Ref<T> self(&owner);
    button.onClick.addListener([self, action] {
        if (T* s = self.get())
            action(*s);
    });
}

// Puts the screen in `prefab` on show and returns the T on its root. None, with an error line, when no
// template is set ("No <what> template is set") or its root has no T ("<Title> template <path> has no
// <typeName> on its root"; the instance is destroyed again).
template <class T>
T* open(const Prefab& prefab, const std::string& what, const std::string& title, const std::string& typeName) {
    if (!prefab) {
        Log::error("No " + what + " template is set");
        return nullptr;
    }
    GameObject& object = instantiate(prefab);
    T* screen = object.template getComponent<T>();
    if (!screen) {
        Log::error(title + " template " + prefab.path() + " has no " + typeName + " on its root");
        destroy(object);
    }
    return screen;
}

// Calls action(owner) whenever the button named `name` under `owner` is tapped. False, with an error line ("<label>
// <object> has no button named <name>"), when there is no such button.
template <class T, class Action>
bool onClick(T& owner, const std::string& name, const std::string& label, Action action) {
    Button* button = TransformUtils::find<Button>(&owner.transform(), name);
    if (!button) {
        Log::error(label + " " + owner.gameObject().name() + " has no button named " + name);
        return false;
    }
    listen(*button, owner, action);
    return true;
}

// Calls action(owner) whenever the Button on the owner's own object is tapped. False, with an error
// line ("<typeName> on <object> has no Button beside it"), when there is none.
template <class T, class Action> bool onOwnClick(T& owner, const std::string& typeName, Action action) {
    Button* button = owner.template getComponent<Button>();
    if (!button) {
        Log::error(typeName + " on " + owner.gameObject().name() + " has no Button beside it");
        return false;
    }
    listen(*button, owner, action);
    return true;
}

} // namespace jf::screens
