#pragma once

namespace jf {

// Pixel size of the screen the game draws to (the window, or the headless surface).
class Screen {
public:
    static int width();
    static int height();
};

} // namespace jf
