#pragma once

namespace jf {

class Component;
class Emoji;

// One (collider, emoji) pair that a routing call has already notified. Lives only within that call.
struct CollisionContact {
    Component* collider = nullptr;
    Emoji* emoji = nullptr;

    CollisionContact(Component* collider_, Emoji* emoji_) : collider(collider_), emoji(emoji_) {}
};

} // namespace jf
