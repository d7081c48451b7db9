#include "analysis/window_pitch.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmext::analysis {

namespace {

// A periodic signal correlates as well with its period's multiples as with the
// period itself; among lags that fit about as well, the shortest is taken, by
// this much less credit per octave of lag.
constexpr double octave_cost = 0.05;

// The Hann window's own autocorrelation at lag x (a fraction of its length),
// over its value at 0: dividing by it undoes the window's taper, so a
// periodic signal scores near 1 at its period whatever the lag.
double hann_autocorrelation(double x) {
  if (x >= 1) return 0;
  return (1 - x) * (2.0 / 3 + std::cos(2 * std::numbers::pi * x) / 3) +
         std::sin(2 * std::numbers::pi * x) / (2 * std::numbers::pi);
}

}  // namespace

WindowPitch find_pitch(std::span<const float> autocorrelation, std::size_t length, std::size_t min_period,
                       std::size_t max_period) {
  WindowPitch best;
  if (autocorrelation.size() < 4 || autocorrelation[0] <= 0 || length == 0) return best;
  const double r0 = autocorrelation[0];
  const std::size_t first = std::max<std::size_t>(min_period, 2);
  const std::size_t last = std::min({max_period, length / 2, autocorrelation.size() - 2});
  auto normalised = [&](std::size_t lag) {
    const double taper = hann_autocorrelation(static_cast<double>(lag) / static_cast<double>(length));
    return autocorrelation[lag] / r0 / std::max(1e-3, taper);
  };
  double best_score = -1;
  for (std::size_t lag = first; lag <= last; ++lag) {
    const double here = normalised(lag);
    const double before = normalised(lag - 1), after = normalised(lag + 1);
    if (here < before || here < after) continue;
    const double score =
        here - octave_cost * std::log2(static_cast<double>(lag) / static_cast<double>(first));
    if (score <= best_score) continue;
    best_score = score;
    // The peak between samples, from a parabola through the three values.
    const double curve = before - 2 * here + after;
    const double shift = curve < 0 ? 0.5 * (before - after) / curve : 0.0;
    best = {static_cast<double>(lag) + shift, here};
  }
  return best;
}

}  // namespace velmext::analysis
