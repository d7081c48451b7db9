// The pitch of one analysis window, from its autocorrelation.
#pragma once

#include <cstddef>
#include <span>

namespace velmext::analysis {

struct WindowPitch {
  double period = 0;    // in samples, 0 when nothing periodic was found
  double strength = 0;  // normalised autocorrelation at that period, up to 1
};

// `autocorrelation` of a Hann-windowed stretch of samples (lags 0 and up),
// with `window_autocorrelation` that of the window itself over its value at 0
// (from hann_window); periods from min_period to max_period samples are
// searched, up to half the window.
WindowPitch find_pitch(std::span<const float> autocorrelation, std::span<const float> window_autocorrelation,
                       std::size_t min_period, std::size_t max_period);

// A Hann window of taper.size() samples, and its autocorrelation over its
// value at 0 for lags 0, lag_step, 2 lag_step ... (autocorrelation.size()
// values). Dividing a windowed
// signal's autocorrelation by the window's undoes the taper, so that a
// periodic signal scores near 1 at its period whatever the lag.
void hann_window(std::span<float> taper, std::span<float> autocorrelation, std::size_t lag_step = 1);

}  // namespace velmext::analysis
