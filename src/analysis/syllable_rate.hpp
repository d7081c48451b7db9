// How many syllables per second an entry would hold at each rate of a pair.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "analysis/layout.hpp"

namespace velmext::analysis {

// Syllables per second if the samples ran at `lower_rate` and at twice that,
// counted as peaks of the loudness envelope (see syllable_rate.cpp); both 0
// when the entry is too short to count on (under 0.5 s at `lower_rate`).
std::array<double, 2> syllable_rates(std::span<const std::byte> samples, Layout layout, double lower_rate);

}  // namespace velmext::analysis
