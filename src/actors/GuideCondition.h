#pragma once

#include "platform/core/Component.h"

namespace jf {

// A marker that level templates may place next to guides; nothing reads it.
class GuideCondition : public Component {
public:
    static void describe(ComponentBuilder<GuideCondition>& b);
};

} // namespace jf
