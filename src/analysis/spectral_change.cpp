#include "analysis/spectral_change.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmext::analysis {

namespace {

// Five bands without a transform: a Haar cascade splits the samples into
// octaves (a quarter of the rate to half of it, an eighth to a quarter, and
// so on, the rest below a 32nd), whose levels per 5 ms step are compared
// between steps 1, 2, 4, 8 and 16 apart, within 35 dB of the loudest step
// (pauses and breath say nothing). Steps this short also see a low voice's
// pulses at the shortest lags, which the models weigh along: levels over
// longer windows (10 or 25 ms) told the rates apart less well on unseen
// voices.
constexpr double step_seconds = 0.005;
constexpr std::size_t max_frames = std::size_t{1} << 16;
constexpr double loud_range_ln = 35 * 0.2302585093;  // 35 dB in ln units of power
constexpr std::size_t chunk_frames = 4096;
constexpr std::size_t bands = change_bands;
constexpr std::array<std::size_t, change_lags> lag_steps{1, 2, 4, 8, 16};
// Samples per Haar block: 2^(bands - 1), so that every level has whole pairs.
constexpr std::size_t block = std::size_t{1} << (bands - 1);

// Adds the energy of each octave of one block of `block` samples to `sum`.
void add_block(const float* x, std::array<double, bands>& sum) {
  std::array<float, block> low{};
  std::copy_n(x, block, low.begin());
  std::size_t n = block;
  for (std::size_t b = 0; b + 1 < bands; ++b) {
    double high = 0;
    for (std::size_t i = 0; i < n / 2; ++i) {
      const float d = low[2 * i] - low[2 * i + 1];
      high += static_cast<double>(d) * d;
      low[i] = low[2 * i] + low[2 * i + 1];
    }
    // Each level's sums grow by sqrt 2 in amplitude: 2^b in power.
    sum[b] += high / static_cast<double>(std::size_t{1} << b);
    n /= 2;
  }
  sum[bands - 1] += static_cast<double>(low[0]) * low[0] / static_cast<double>(block);
}

}  // namespace

SpectralChange spectral_change(std::span<const std::byte> samples, Layout layout, double lower_rate,
                               Channel channel) {
  SpectralChange result;
  const std::size_t frames = std::min(samples.size() / frame_bytes(layout), max_frames);
  // Whole blocks per step: 5 ms rounded to a multiple of the block.
  const std::size_t hop =
      block *
      std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(lower_rate * step_seconds / block)));
  if (static_cast<double>(frames) < 0.25 * lower_rate) return result;
  const std::size_t steps = frames / hop;
  if (steps <= lag_steps.back()) return result;
  std::vector<std::array<double, bands>> level(steps);
  std::vector<double> loudness(steps);
  std::vector<float> x(hop * std::max<std::size_t>(1, chunk_frames / hop));
  const std::size_t steps_per_chunk = x.size() / hop;
  for (std::size_t first_step = 0; first_step < steps; first_step += steps_per_chunk) {
    const std::size_t count = std::min(steps_per_chunk, steps - first_step);
    decode_frames(samples, layout, first_step * hop, std::span(x).first(count * hop), channel);
    for (std::size_t s = 0; s < count; ++s) {
      std::array<double, bands> sum{};
      for (std::size_t at = 0; at < hop; at += block) add_block(x.data() + s * hop + at, sum);
      double total = 0;
      for (std::size_t b = 0; b < bands; ++b) {
        level[first_step + s][b] = std::log(sum[b] + 1e-9);
        total += sum[b];
      }
      loudness[first_step + s] = std::log(total + 1e-9);
    }
  }
  double loudest = loudness[0];
  for (const double v : loudness) loudest = std::max(loudest, v);
  if (loudest <= std::log(2e-9)) return result;  // silence throughout
  for (std::size_t l = 0; l < change_lags; ++l) {
    const std::size_t k = lag_steps[l];
    std::array<double, bands> per_band{};
    std::size_t pairs = 0;
    for (std::size_t t = 0; t + k < steps; ++t) {
      if (loudness[t] < loudest - loud_range_ln || loudness[t + k] < loudest - loud_range_ln) continue;
      for (std::size_t b = 0; b < bands; ++b) per_band[b] += std::abs(level[t + k][b] - level[t][b]);
      ++pairs;
    }
    if (pairs == 0) return SpectralChange{};
    double total = 0;
    for (std::size_t b = 0; b < bands; ++b) {
      total += per_band[b];
      result.band_log_change[l][b] = std::log(per_band[b] / static_cast<double>(pairs) + 1e-3);
    }
    result.log_change[l] = std::log(total / static_cast<double>(pairs) + 1e-3);
  }
  result.measured = true;
  return result;
}

}  // namespace velmext::analysis
