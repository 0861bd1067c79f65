#pragma once

#include "platform/render/Display.h"

struct SDL_Surface;

namespace jf {

// No window: SDL's software renderer draws into a surface in main memory (SDL_VIDEODRIVER=dummy).
class HeadlessDisplay : public Display {
public:
    explicit HeadlessDisplay(const DisplayConfig& config);
    ~HeadlessDisplay() override;

    bool isHeadless() const override { return true; }
    void setSize(int width, int height) override;
    void present() override {}

private:
    void makeSurface(int width, int height);
    SDL_Surface* surface_ = nullptr;
};

} // namespace jf
