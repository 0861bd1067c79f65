#pragma once

#include <string>

namespace jf {

// The application icon: the player's emoji from the colour emoji font, scaled to size x size pixels
// on a transparent ground, written as a PNG to path. Returns the process exit code (0, or 1 with a
// message on stderr).
int renderAppIcon(int size, const std::string& path);

} // namespace jf
