#include "analysis/window_pitch.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmext::analysis {

namespace {

// A periodic signal correlates as well with its period's multiples as with the
// period itself; among lags that fit about as well, the shortest is taken, by
// this much less credit per octave of lag. Kept small: a larger preference
// took the second or fourth harmonic of very low voices (60 to 70 Hz) for
// their pitch.
constexpr double octave_cost = 0.01;

// The Hann window's own autocorrelation at lag x (a fraction of its length),
// over its value at 0: dividing by it undoes the window's taper, so a
// periodic signal scores near 1 at its period whatever the lag.
double hann_autocorrelation(double x) {
  if (x >= 1) return 0;
  return (1 - x) * (2.0 / 3 + std::cos(2 * std::numbers::pi * x) / 3) +
         std::sin(2 * std::numbers::pi * x) / (2 * std::numbers::pi);
}

}  // namespace

WindowPitch find_pitch(std::span<const float> autocorrelation, std::span<const float> window_autocorrelation,
                       std::size_t min_period, std::size_t max_period) {
  WindowPitch best;
  if (autocorrelation.size() < 4 || autocorrelation[0] <= 0) return best;
  const double r0 = autocorrelation[0];
  const std::size_t first = std::max<std::size_t>(min_period, 2);
  const std::size_t last =
      std::min({max_period, window_autocorrelation.size() - 2, autocorrelation.size() - 2});
  if (first > last) return best;
  auto normalised = [&](std::size_t lag) {
    return autocorrelation[lag] / r0 / std::max(1e-3F, window_autocorrelation[lag]);
  };
  double before = normalised(first - 1), here = normalised(first);
  double best_score = -1;
  for (std::size_t lag = first; lag <= last; ++lag) {
    const double after = normalised(lag + 1);
    if (here >= before && here >= after) {
      const double score =
          here - octave_cost * std::log2(static_cast<double>(lag) / static_cast<double>(first));
      if (score > best_score) {
        best_score = score;
        // The peak between samples, from a parabola through the three values.
        const double curve = before - 2 * here + after;
        const double shift = curve < 0 ? 0.5 * (before - after) / curve : 0.0;
        best = {static_cast<double>(lag) + shift, here};
      }
    }
    before = here;
    here = after;
  }
  return best;
}

void hann_window(std::span<float> taper, std::span<float> autocorrelation, std::size_t lag_step) {
  const auto length = static_cast<double>(taper.size());
  for (std::size_t t = 0; t < taper.size(); ++t)
    taper[t] = static_cast<float>(
        0.5 - 0.5 * std::cos(2 * std::numbers::pi * (static_cast<double>(t) + 0.5) / length));
  for (std::size_t lag = 0; lag < autocorrelation.size(); ++lag)
    autocorrelation[lag] =
        static_cast<float>(hann_autocorrelation(static_cast<double>(lag * lag_step) / length));
}

}  // namespace velmext::analysis
