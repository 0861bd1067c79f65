#pragma once

#include "utils/Random.h"

#include <stdexcept>
#include <vector>

namespace jf {

// Random picks from lists. Uses its own generator, separate from RandomUtils'.
class CollectionUtils {
public:
    // An element at an index drawn uniformly from [0, size). Throws std::out_of_range on an empty list.
    template <class T> static const T& random(const std::vector<T>& list) {
        const int index = generator().next(static_cast<int>(list.size()));
        if (list.empty())
            throw std::out_of_range("CollectionUtils::random: the list is empty");
        return list[static_cast<std::size_t>(index)];
    }

private:
    static Random& generator();
};

} // namespace jf
