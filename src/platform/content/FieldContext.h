#pragma once

#include "platform/content/ContentError.h"

#include <functional>
#include <string>
#include <vector>

namespace jf {

class GameObject;

// What the template loader knows while it sets the fields of one component.
struct FieldContext {
    std::string file;     // for error messages
    std::string jsonPath; // of the value being read
    // Objects of the instance being built; references are resolved against it by path once
    // every object exists.
    std::function<GameObject*(const std::string& path)> resolve;
    std::vector<std::function<void()>>* fixups = nullptr;

    [[noreturn]] void fail(const std::string& message) const { throw ContentError(file, jsonPath, message); }
    // Runs after all objects of the instance exist (object references).
    void later(std::function<void()> fn) const { fixups->push_back(std::move(fn)); }
};

} // namespace jf
