/*
 * Hands out one process-wide generator, so successive draws continue a single sequence.
 */
#include "utils/RandomUtils.h"

namespace jf {

Random& RandomUtils::rand() {
    static Random generator;
    return generator;
}

} // namespace jf
