#pragma once
// The shipped board with the most keys: the full-size board of the benchmarks.

#include <algorithm>

#include "QuorlCore/Keyboard/Catalog.hpp"

namespace quorl::bench {

inline Board largestBoard(const Catalog& catalog) {
    return *std::max_element(catalog.boards().begin(), catalog.boards().end(),
                             [](const Board& a, const Board& b) { return a.keys.size() < b.keys.size(); });
}

}  // namespace quorl::bench
