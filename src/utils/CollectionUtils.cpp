/*
 * Keeps the one generator behind CollectionUtils::random, built on first use.
 */
#include "utils/CollectionUtils.h"

namespace jf {

Random& CollectionUtils::generator() {
    static Random generator;
    return generator;
}

} // namespace jf
