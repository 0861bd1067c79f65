#pragma once

#include "platform/core/Component.h"
#include "platform/math/Color.h"

#include <optional>
#include <string>
#include <vector>

namespace jf {

// Cycles one colour property of its object's own material through a list of colours, 0.5 s per
// colour, endlessly. An unset list takes five bright defaults; a list set empty animates nothing.
class RainbowColorEffect : public Component {
public:
    static void describe(ComponentBuilder<RainbowColorEffect>& b);

    std::optional<std::vector<Color>> colors;
    std::string colorName = "_EmissionColor";

    void start() override;
};

} // namespace jf
