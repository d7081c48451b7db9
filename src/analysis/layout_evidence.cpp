#include "analysis/layout_evidence.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "analysis/entry_sampling.hpp"

namespace velmext::analysis {

namespace {

constexpr std::size_t block_bytes = 4096;
constexpr std::size_t max_blocks = 16;

// Whether even and odd sample positions behave alike, judged piece by piece.
// In a mono reading of mono sound they are the same signal one sample apart,
// so over any stretch the even positions' power, and their squared steps to
// the samples 1 to 4 places on, exceed the odd positions' as often as not and
// by as much. A stereo frame's two channels differ in level, in delay or in
// sound, and the difference keeps its sign from one stretch to the next. Per
// contrast, the sum of the stretches' differences over the root of the sum of
// their squares is the measure: a sum of terms of either sign alike exceeds t
// times that root with a chance under exp(-t^2 / 2) (a sign-flip bound), so it
// needs no scale of its own and holds at any level, brightness or clipping.
constexpr std::size_t contrast_lags = 5;  // power, then steps of 1 to 4 samples
// Stretches far shorter than a syllable, so that even a second of sound has
// a hundred and more of them; even, so both positions are alike in number.
constexpr std::size_t stretch_samples = 64;

// The square of a sample or of a step between two: exact in 32 bits, since
// neither exceeds 65535 in size, and cheaper than a 64-bit product.
std::uint32_t squared(std::int32_t d) {
  const auto u = static_cast<std::uint32_t>(d);
  return u * u;
}

// Sums over a sample sequence, kept apart for even and odd sample positions,
// since a stereo reading pairs them into frames: the samples, their squares
// (lag 0) and the squared steps to the samples 1 to 4 places on, with the
// stretch-by-stretch differences between the positions.
struct Moments {
  std::array<std::int64_t, 2> count{}, sum{};
  std::array<std::array<std::int64_t, 2>, contrast_lags> square{}, square_count{};
  std::int64_t magnitude = 0;
  std::array<double, contrast_lags> contrast_sum{}, contrast_square{};

  // Acc holds one stretch's squares: int32 for bytes, int64 for words.
  template <class Acc>
  void add(std::span<const std::int32_t> y) {
    const std::size_t n = y.size();
    const std::int32_t* z = y.data();
    count[0] += static_cast<std::int64_t>((n + 1) / 2);
    count[1] += static_cast<std::int64_t>(n / 2);
    const std::size_t stretches =
        n >= stretch_samples + contrast_lags ? (n - contrast_lags) / stretch_samples : 0;
    for (std::size_t k = 0; k < stretches; ++k) add_stretch<Acc>(z + k * stretch_samples);
    // The rest, past the last whole stretch.
    for (std::size_t i = stretches * stretch_samples; i < n; ++i) {
      sum[i % 2] += z[i];
      magnitude += std::abs(z[i]);
      for (std::size_t lag = 0; lag < contrast_lags && i + lag < n; ++lag) {
        const Acc d = lag == 0 ? Acc{z[i]} : Acc{z[i + lag]} - z[i];
        square[lag][i % 2] += d * d;
      }
    }
    for (std::size_t lag = 0; lag < contrast_lags && lag < n; ++lag) {
      square_count[lag][0] += static_cast<std::int64_t>((n - lag + 1) / 2);
      square_count[lag][1] += static_cast<std::int64_t>((n - lag) / 2);
    }
  }

  // One stretch, every lag in one pass over it: the sums go to `lanes`
  // interleaved accumulators (even lanes hold even positions, as a stretch
  // starts at one), which the compiler can keep in vector registers. The
  // stretch reads contrast_lags - 1 samples past its end.
  template <class Acc>
  void add_stretch(const std::int32_t* s) {
    constexpr std::size_t lanes = 8;
    static_assert(stretch_samples % lanes == 0 && lanes % 2 == 0);
    std::array<std::int32_t, lanes> plain{}, absolute{};
    std::array<std::array<Acc, lanes>, contrast_lags> q{};
    for (std::size_t b = 0; b < stretch_samples; b += lanes) {
      for (std::size_t j = 0; j < lanes; ++j) {
        const std::int32_t v = s[b + j];
        plain[j] += v;
        absolute[j] += v < 0 ? -v : v;
        q[0][j] += static_cast<Acc>(squared(v));
        for (std::size_t lag = 1; lag < contrast_lags; ++lag)
          q[lag][j] += static_cast<Acc>(squared(s[b + j + lag] - v));
      }
    }
    for (std::size_t j = 0; j < lanes; ++j) {
      sum[j % 2] += plain[j];
      magnitude += absolute[j];
    }
    for (std::size_t lag = 0; lag < contrast_lags; ++lag) {
      Acc even = 0, odd = 0;
      for (std::size_t j = 0; j < lanes; j += 2) {
        even += q[lag][j];
        odd += q[lag][j + 1];
      }
      square[lag][0] += even;
      square[lag][1] += odd;
      const auto difference = static_cast<double>(even - odd);
      contrast_sum[lag] += difference;
      contrast_square[lag] += difference * difference;
    }
  }

  double strongest_contrast() const {
    double t = 0;
    for (std::size_t lag = 0; lag < contrast_lags; ++lag)
      if (contrast_square[lag] > 0)
        t = std::max(t, std::abs(contrast_sum[lag]) / std::sqrt(contrast_square[lag]));
    return t;
  }
};

double ratio(std::int64_t a, std::int64_t b) {
  return b == 0 ? 0.0 : static_cast<double>(a) / static_cast<double>(b);
}

// Correlation of two sample sets from their powers and the mean squared
// difference between them.
double correlation(double var_a, double var_b, double mean_gap, double mean_square_difference) {
  if (var_a <= 0 || var_b <= 0) return 0;
  const double c =
      (var_a + var_b + mean_gap * mean_gap - mean_square_difference) / (2 * std::sqrt(var_a * var_b));
  return std::clamp(c, -1.0, 1.0);
}

WidthStatistics summarise(const Moments& m, double full_scale) {
  WidthStatistics s;
  // Mean squared step of `lag` from position p, or both positions.
  auto steps = [&](std::size_t lag, std::size_t p) {
    return ratio(m.square[lag][p], m.square_count[lag][p]);
  };
  auto both = [&](std::size_t lag) {
    return ratio(m.square[lag][0] + m.square[lag][1], m.square_count[lag][0] + m.square_count[lag][1]);
  };
  std::array<double, 2> mean{}, var{};
  for (std::size_t p = 0; p < 2; ++p) {
    mean[p] = ratio(m.sum[p], m.count[p]);
    var[p] = std::max(0.0, steps(0, p) - mean[p] * mean[p]);
  }
  const std::int64_t total = m.count[0] + m.count[1];
  s.off_centre = total == 0 ? 0.0 : ratio(m.magnitude, total) / full_scale;
  const double all_var = (var[0] + var[1]) / 2 + (mean[0] - mean[1]) * (mean[0] - mean[1]) / 4;
  s.varies = all_var > 0 && m.square_count[1][0] + m.square_count[1][1] > 0;
  if (!s.varies) return s;
  const double step = both(1);
  const double skip = both(2);
  s.roughness = std::min(step, skip > 0 ? skip : step) / all_var;
  s.within_frame = correlation(var[0], var[1], mean[0] - mean[1], steps(1, 0));
  s.across_frames = correlation(var[1], var[0], mean[0] - mean[1], steps(1, 1));
  const double same0 = correlation(var[0], var[0], 0, steps(2, 0));
  const double same1 = correlation(var[1], var[1], 0, steps(2, 1));
  s.same_channel = (same0 + same1) / 2;
  const double far0 = correlation(var[0], var[1], mean[0] - mean[1], steps(3, 0));
  const double far1 = correlation(var[1], var[0], mean[0] - mean[1], steps(3, 1));
  s.far_across = (far0 + far1) / 2;
  s.parity_contrast = m.strongest_contrast();
  // One position silent and the other not: as unequal as powers get.
  s.power_ratio = var[0] > 0 && var[1] > 0 ? std::abs(std::log(var[0] / var[1])) : 10.0;
  return s;
}

// Sample width. Read at the right width, sound changes little from one sample
// to the next and mostly stays near silence (128 for 8 bits, 0 for 16). Read
// at the wrong width it does neither: 16-bit samples read as bytes alternate
// with their noisy low bytes, and 8-bit ones read as words put a sample near
// 128 into the signed high byte, near full scale, flipping sign as the sound
// crosses silence. So the width whose reading is smoother (the roughness
// ratio) and nearer silence (the off-centre ratio) gets the evidence; each
// unit of natural log in the two ratios together is worth `width_gain`. The
// ratios do not depend on the sound's level, only on its kind; the roughness
// is the smaller of its mono and stereo readings.
constexpr double width_gain = 4;
constexpr double off_centre_floor = 0.02;  // keeps the ratio finite for near-silence

double eight_bit_log_odds(const WidthStatistics& eight, const WidthStatistics& sixteen) {
  if (!eight.varies || !sixteen.varies) return 0;
  const double roughness = std::log(std::max(sixteen.roughness, 1e-9) / std::max(eight.roughness, 1e-9));
  const double centre =
      std::log((sixteen.off_centre + off_centre_floor) / (eight.off_centre + off_centre_floor));
  return width_gain * (roughness + centre);
}

// Channel count, at one width. In a mono reading, samples 2m, 2m+1 and
// 2m+1, 2m+2 are the same kind of neighbours; the two channels of a stereo
// frame are not. Stereo shows in one of four ways:
//  - the two positions of a frame are far more (or less) alike than the two
//    positions across frames: a centred or panned source, a short delay
//    (asymmetry in Fisher z, against 0.35, which mono reaches only by chance);
//  - the even and odd positions differ in power: a pan (|ln ratio| against
//    0.45);
//  - the even and odd positions differ steadily, stretch after stretch, in
//    power or in their steps (the parity contrast, against 4: a chance under
//    1 in 3000 for mono): a small difference in level or a delay, which the
//    two above see only when it is large;
//  - a sample is more like the one two places back than like any sample of
//    the other position, one or three places off: two different sources, a
//    long delay, which leave the channels unrelated at every offset. Mono
//    sound with much energy high up (a bright, hissing or noise-shaped
//    recording) can be more like its sample two places back than its
//    neighbours, but mostly stays like the one three places back as well;
//    the margin of 0.1 allows for noise-like sound, which is alike at none.
// The strongest of the first three, as a multiple of its threshold, decides;
// one threshold's worth past it is worth `channel_gain`. The fourth is the
// one a mono recording can mimic: sound with as much energy near the top of
// the band as near the bottom (a voice over loud hiss up there) has its
// spectrum nearly mirrored about the middle of the band, as two unrelated
// channels read as one have. So the fourth alone moves the odds only a
// little either way, `skip_gain` a threshold's worth, and never makes stereo
// sure: at most `skip_most` in log-odds.
constexpr double asymmetry_threshold = 0.35;
constexpr double power_threshold = 0.45;
constexpr double contrast_threshold = 4;
constexpr double skip_margin = 0.1, skip_scale = 0.15;
constexpr double channel_gain = 8;
constexpr double skip_gain = 2, skip_most = 2;

double fisher_z(double c) {
  const double clamped = std::clamp(c, -0.9995, 0.9995);
  return 0.5 * std::log((1 + clamped) / (1 - clamped));
}

double stereo_log_odds(const WidthStatistics& w) {
  if (!w.varies) return 0;
  const double asymmetry = std::abs(fisher_z(w.within_frame) - fisher_z(w.across_frames));
  const double strongest = std::max({asymmetry / asymmetry_threshold, w.power_ratio / power_threshold,
                                     w.parity_contrast / contrast_threshold});
  const double other_position =
      std::max({std::abs(w.within_frame), std::abs(w.across_frames), std::abs(w.far_across)});
  const double skip = (fisher_z(w.same_channel) - fisher_z(other_position) + skip_margin) / skip_scale;
  return std::max(channel_gain * (strongest - 1), std::min(skip_gain * (skip - 1), skip_most));
}

// ln(1 + e^x) without overflow: the log-weight that a two-way choice with
// log-odds x against it leaves.
double softplus(double x) { return std::max(x, 0.0) + std::log1p(std::exp(-std::abs(x))); }

// Evidence from a few dozen bytes is mostly chance; it counts in full from
// this many bytes on and proportionally less below.
constexpr double full_evidence_bytes = 2048;
constexpr double max_log_odds = 30;

}  // namespace

LayoutEvidence layout_evidence(std::span<const std::byte> samples) {
  Moments eight, sixteen;
  std::vector<std::int32_t> seq;
  for (const Block& block : spread_blocks(samples.size(), block_bytes, max_blocks, 4)) {
    seq.resize(block.length);
    for (std::size_t i = 0; i < block.length; ++i)
      seq[i] = std::to_integer<std::int32_t>(samples[block.offset + i]) - 128;
    eight.add<std::int32_t>(seq);  // 2048 squared steps of at most 255^2 per position fit
    seq.resize(block.length / 2);
    for (std::size_t i = 0; i < seq.size(); ++i) {
      const auto lo = std::to_integer<std::uint32_t>(samples[block.offset + 2 * i]);
      const auto hi = std::to_integer<std::uint32_t>(samples[block.offset + 2 * i + 1]);
      seq[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | hi << 8U));
    }
    sixteen.add<std::int64_t>(seq);
  }
  LayoutEvidence e;
  e.width[0] = summarise(eight, 128.0);
  e.width[1] = summarise(sixteen, 32768.0);
  e.evidence = e.width[0].varies || e.width[1].varies;
  if (!e.evidence) return e;
  const double reliability = std::min(1.0, static_cast<double>(samples.size()) / full_evidence_bytes);
  auto bounded = [&](double log_odds) {
    return std::clamp(reliability * log_odds, -max_log_odds, max_log_odds);
  };
  const double eight_bit = bounded(eight_bit_log_odds(e.width[0], e.width[1]));
  const std::array<double, 2> stereo{bounded(stereo_log_odds(e.width[0])),
                                     bounded(stereo_log_odds(e.width[1]))};
  // The width's log-odds split between the widths, and at each width the
  // channel count's log-odds made a choice of its own: how stereo-like a
  // reading is says nothing for or against its width (16-bit sound read as
  // bytes looks as stereo as anything, its high and low bytes alternating).
  e.log_weight[index_of(Layout::eight_mono)] = eight_bit / 2 - softplus(stereo[0]);
  e.log_weight[index_of(Layout::eight_stereo)] = eight_bit / 2 - softplus(-stereo[0]);
  e.log_weight[index_of(Layout::sixteen_mono)] = -eight_bit / 2 - softplus(stereo[1]);
  e.log_weight[index_of(Layout::sixteen_stereo)] = -eight_bit / 2 - softplus(-stereo[1]);
  const double best = *std::max_element(e.log_weight.begin(), e.log_weight.end());
  for (double& w : e.log_weight) w -= best;
  return e;
}

}  // namespace velmext::analysis
