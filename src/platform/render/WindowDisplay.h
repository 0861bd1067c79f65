#pragma once

#include "platform/render/Display.h"

struct SDL_Window;

namespace jf {

// A desktop (or phone) window drawn by SDL's GPU renderer.
class WindowDisplay : public Display {
public:
    explicit WindowDisplay(const DisplayConfig& config);
    ~WindowDisplay() override;

    bool isHeadless() const override { return false; }
    void setSize(int width, int height) override;
    void present() override;

private:
    SDL_Window* window_ = nullptr;
};

} // namespace jf
