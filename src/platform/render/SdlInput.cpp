#include "platform/render/SdlInput.h"

#include <SDL.h>
#include <cctype>

namespace jf {

std::string SdlInput::keyName(std::int32_t sdlKeycode) {
    if (sdlKeycode == SDLK_AC_BACK)
        return "escape"; // Android's back key, as SDL delivers it with the back button trapped
    std::string name = SDL_GetKeyName(sdlKeycode);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

int SdlInput::fingerSlot(std::int64_t touchId, std::int64_t fingerId, bool create) {
    auto key = std::make_pair(touchId, fingerId);
    if (auto it = fingers_.find(key); it != fingers_.end())
        return it->second;
    if (!create)
        return -1;
    // The lowest number no finger on the screen holds, so ids stay small and get reused.
    int slot = 0;
    for (bool taken = true; taken; ++slot) {
        taken = false;
        for (auto& [k, s] : fingers_)
            if (s == slot) {
                taken = true;
                break;
            }
        if (!taken)
            break;
    }
    fingers_[key] = slot;
    return slot;
}

void SdlInput::releaseFinger(std::int64_t touchId, std::int64_t fingerId) {
    fingers_.erase(std::make_pair(touchId, fingerId));
}

SdlInput::Signal SdlInput::translate(const SDL_Event& e, int w, int h, const Input& input,
                                     std::vector<InputEvent>& out) {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
        return Signal::Quit;
    case SDL_APP_DIDENTERBACKGROUND:
        return Signal::Background;
    case SDL_APP_DIDENTERFOREGROUND:
        return Signal::Foreground;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return Signal::Resized;
        // A desktop window out of sight or out of focus is a phone app in the background.
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            return Signal::Background;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            return Signal::Foreground;
        default:
            return Signal::None;
        }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Touches SDL made from the mouse stand aside when Input makes its own finger from the mouse.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID && input.simulateTouchesWithMouse)
            return Signal::None;
        InputEvent ev;
        ev.kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::TouchDown
                  : e.type == SDL_FINGERUP ? InputEvent::Kind::TouchUp
                                           : InputEvent::Kind::TouchMove;
        int slot = fingerSlot(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (slot < 0) // motion or release of a finger whose press we never saw
            return Signal::None;
        ev.fingerId = slot;
        // SDL: 0..1 from the top-left; ours: pixels from the bottom-left.
        ev.position = {e.tfinger.x * fw, (1.0f - e.tfinger.y) * fh};
        if (e.type == SDL_FINGERUP)
            releaseFinger(e.tfinger.touchId, e.tfinger.fingerId);
        out.push_back(ev);
        return Signal::None;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
        Uint32 which = e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which;
        if (which == SDL_TOUCH_MOUSEID) // made by SDL from a touch, which the touch stream carries
            return Signal::None;
        if (input.simulateMouseWithTouches) // Input derives the mouse from the mouse-made touch
            return Signal::None;
        InputEvent ev;
        if (e.type == SDL_MOUSEMOTION) {
            ev.kind = InputEvent::Kind::MouseMove;
            ev.position = {static_cast<float>(e.motion.x), fh - static_cast<float>(e.motion.y)};
        } else {
            if (e.button.button != SDL_BUTTON_LEFT)
                return Signal::None;
            ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
            ev.position = {static_cast<float>(e.button.x), fh - static_cast<float>(e.button.y)};
        }
        out.push_back(ev);
        return Signal::None;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat)
            return Signal::None;
        std::string name = keyName(e.key.keysym.sym);
        if (name.empty())
            return Signal::None;
        InputEvent ev;
        ev.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        ev.key = std::move(name);
        out.push_back(ev);
        return Signal::None;
    }
    case SDL_TEXTINPUT: {
        InputEvent ev;
        ev.kind = InputEvent::Kind::Text;
        ev.key = e.text.text;
        out.push_back(ev);
        return Signal::None;
    }
    default:
        return Signal::None;
    }
}

} // namespace jf
