#pragma once

#include <exception>
#include <string_view>

namespace jf {

class Component;

// Runs one engine callback of a component; an exception stops that callback only and is logged
// as an error naming the callback, the component type and its object.
void reportCallbackError(const Component& c, std::string_view callback, const char* what);

template <class F> void safeCall(Component& c, std::string_view callback, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        reportCallbackError(c, callback, e.what());
    } catch (...) {
        reportCallbackError(c, callback, "unknown exception");
    }
}

} // namespace jf
