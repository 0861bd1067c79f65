#pragma once

#include <string>

namespace jf {

// The game's text form of a float in log lines and colour texts: general format with up to 7
// significant digits and no trailing zeros (1 -> "1", 0.5 -> "0.5", 0.50196081 -> "0.5019608",
// 1e-05 -> "1E-05"). Not-a-number prints as "NaN", infinities as "Infinity" / "-Infinity".
std::string floatToText(float value);

} // namespace jf
