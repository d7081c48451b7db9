// How fast an entry's spectrum changes, at lags counted in samples. At the
// wrong rate of a pair every duration is off by a factor two, and the rate
// at which speech's spectrum moves (one sound giving way to the next every
// few tens of milliseconds) is a cue that does not depend on the speaker's
// pitch or vocal tract.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "analysis/frame_decoding.hpp"
#include "analysis/layout.hpp"

namespace velmext::analysis {

// Lags of 1, 2, 4, 8 and 16 steps of 5 ms at the lower rate of the pair.
inline constexpr std::size_t change_lags = 5;
// Octave bands: a quarter of the rate to half of it, an eighth to a quarter,
// and so on, the rest below a 32nd.
inline constexpr std::size_t change_bands = 5;

struct SpectralChange {
  // ln of the mean change of five octave levels (in ln units) between loud
  // steps that many steps apart, for each lag.
  std::array<double, change_lags> log_change{};
  // The same for each band alone, from the highest, for each lag: the
  // onsets of fricatives move the top bands, vowels and the voice's pulses
  // the lower ones, each at a pace of its own.
  std::array<std::array<double, change_bands>, change_lags> band_log_change{};
  bool measured = false;
};

// From the first frames of the entry (up to 2^16, 6 s and more), read from `channel`; not
// measured for entries under 0.25 s at `lower_rate`.
SpectralChange spectral_change(std::span<const std::byte> samples, Layout layout, double lower_rate,
                               Channel channel);

}  // namespace velmext::analysis
