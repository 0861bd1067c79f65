#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace jf {

// Suspends a routine for this many seconds of game time.
struct WaitForSeconds {
    float seconds;
};
// Suspends a routine until the next frame.
struct WaitForNextFrame {};

// A waiting routine: a coroutine that the scheduler resumes on the main thread, once per frame at
// most, dropped when its component's object is destroyed or deactivated.
//   Routine destroyWithDelay(float delay) { co_await WaitForSeconds{delay}; ... }
class Routine {
public:
    struct promise_type {
        float waitSeconds = 0.0f;
        bool waitFrame = false;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        std::suspend_always await_transform(WaitForSeconds w) {
            waitSeconds = w.seconds;
            waitFrame = false;
            return {};
        }
        std::suspend_always await_transform(WaitForNextFrame) {
            waitSeconds = 0.0f;
            waitFrame = true;
            return {};
        }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // Runs to the next suspension point; rethrows what the routine threw.
    void resume() {
        if (done())
            return;
        handle_.resume();
        if (handle_.promise().error) {
            auto e = std::exchange(handle_.promise().error, nullptr);
            std::rethrow_exception(e);
        }
    }
    float waitSeconds() const { return handle_ ? handle_.promise().waitSeconds : 0.0f; }

private:
    void reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

} // namespace jf
