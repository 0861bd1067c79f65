#include "utils/FloatText.h"

#include <cmath>
#include <cstdio>

namespace jf {

std::string floatToText(float value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    // %g drops trailing zeros and switches to an exponent below 1e-4 or at 1e7 and above.
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    std::string text(buffer);
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

} // namespace jf
