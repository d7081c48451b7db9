// The pitch of one analysis window, from its autocorrelation.
#pragma once

#include <cstddef>
#include <span>

namespace velmext::analysis {

struct WindowPitch {
  double period = 0;    // in samples, 0 when nothing periodic was found
  double strength = 0;  // normalised autocorrelation at that period, up to 1
};

// `autocorrelation` of a Hann-windowed stretch of `length` samples (lags 0
// and up); periods from min_period to max_period samples are searched.
WindowPitch find_pitch(std::span<const float> autocorrelation, std::size_t length, std::size_t min_period,
                       std::size_t max_period);

}  // namespace velmext::analysis
