#include "analysis/syllable_rate.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "analysis/frame_decoding.hpp"

namespace velmext::analysis {

namespace {

// Speech is louder at each syllable's vowel and softer between syllables. At
// a candidate rate, the loudness in 10 ms steps, smoothed over 50 ms, shows a
// peak per syllable; a peak counts when it stands 4 dB above the dip before
// it, comes down 4 dB after it, and lies within 30 dB of the loudest step
// (quieter bumps are breath and noise). Counting at the wrong rate sees the
// steps at 20 or 5 ms, which merges or splits syllables: the counts at the two
// rates differ by more than the factor two of the rates alone.
constexpr double step_seconds = 0.01;
constexpr std::size_t smoothing_steps = 5;
constexpr double rise_db = 4;
constexpr double floor_db = 30;
constexpr double shortest_seconds = 0.5;
constexpr std::size_t max_frames = std::size_t{1} << 20;

std::size_t count_peaks(std::span<const double> level_db) {
  const std::size_t n = level_db.size();
  if (n == 0) return 0;
  std::vector<double> smooth(n);
  for (std::size_t t = 0; t < n; ++t) {
    const std::size_t from = t >= smoothing_steps / 2 ? t - smoothing_steps / 2 : 0;
    const std::size_t to = std::min(n, t + smoothing_steps / 2 + 1);
    double sum = 0;
    for (std::size_t u = from; u < to; ++u) sum += level_db[u];
    smooth[t] = sum / static_cast<double>(to - from);
  }
  double loudest = smooth[0];
  for (const double v : smooth) loudest = std::max(loudest, v);
  std::size_t peaks = 0;
  double dip = smooth[0], high = 0;
  bool rising = false;
  for (const double v : smooth) {
    if (!rising) {
      dip = std::min(dip, v);
      if (v > dip + rise_db && v > loudest - floor_db) {
        rising = true;
        high = v;
      }
    } else if (v > high) {
      high = v;
    } else if (v < high - rise_db) {
      ++peaks;
      rising = false;
      dip = v;
    }
  }
  return peaks + (rising ? 1 : 0);
}

}  // namespace

std::array<double, 2> syllable_rates(std::span<const std::byte> samples, Layout layout, double lower_rate) {
  const std::size_t frames = std::min(samples.size() / frame_bytes(layout), max_frames);
  const auto hop = static_cast<std::size_t>(std::lround(lower_rate * step_seconds));
  if (static_cast<double>(frames) < shortest_seconds * lower_rate || hop == 0) return {0, 0};
  // Power per 10 ms step at the lower rate, from mean-removed samples.
  const std::size_t steps = frames / hop;
  std::vector<double> power(steps);
  std::vector<float> chunk(hop);
  for (std::size_t t = 0; t < steps; ++t) {
    decode_frames(samples, layout, t * hop, chunk);
    double sum = 0, square = 0;
    for (const float v : chunk) {
      sum += v;
      square += static_cast<double>(v) * v;
    }
    const double mean = sum / static_cast<double>(hop);
    power[t] = std::max(0.0, square / static_cast<double>(hop) - mean * mean);
  }
  std::array<double, 2> rates{};
  for (std::size_t h = 0; h < 2; ++h) {
    // At twice the rate a 10 ms step is two steps of the lower rate.
    const std::size_t group = h + 1;
    std::vector<double> level_db(steps / group);
    for (std::size_t t = 0; t < level_db.size(); ++t) {
      double p = 0;
      for (std::size_t g = 0; g < group; ++g) p += power[t * group + g];
      level_db[t] = 10 * std::log10(p / static_cast<double>(group) + 1e-12);
    }
    const double seconds = static_cast<double>(frames) / (lower_rate * static_cast<double>(group));
    rates[h] = level_db.empty() ? 0.0 : static_cast<double>(count_peaks(level_db)) / seconds;
  }
  return rates;
}

}  // namespace velmext::analysis
