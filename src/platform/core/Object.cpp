/*
 * Gives each object an id and a shared life token, emptied on destruction.
 */
#include "platform/core/Object.h"

#include <atomic>

namespace jf {
namespace {
std::atomic<std::uint64_t> nextId{1};
}

Object::Object() : id_(nextId++), life_(std::make_shared<ObjectLife>()) {
    life_->object = this;
}

Object::~Object() {
    life_->object = nullptr;
}

} // namespace jf
