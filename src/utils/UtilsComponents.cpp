#include "utils/UtilsComponents.h"

namespace jf {

void registerUtilsComponents() {}

} // namespace jf
