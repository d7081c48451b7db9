#include "analysis/rate_features.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <deque>
#include <utility>
#include <vector>

#include "analysis/fft.hpp"
#include "analysis/frame_decoding.hpp"
#include "analysis/syllable_rate.hpp"
#include "analysis/window_pitch.hpp"

namespace velmext::analysis {

namespace {

// Windows of about 46 ms at the faster rate of the pair. The entry offers up
// to 32 candidate windows spread evenly over its length; the 6 loudest are
// analysed, which skips pauses and is what bounds the cost of long entries
// (more windows hardly changed the results and cost time on short entries).
constexpr std::size_t candidate_windows = 32;
constexpr std::size_t analysed_windows = 6;
// A window whose autocorrelation reaches this at its period counts as voiced.
constexpr double voiced_strength = 0.5;
// Voice pitch searched from 60 to 500 Hz at either rate of the pair.
constexpr double lowest_pitch = 60;
constexpr double highest_pitch = 500;
// The finer spectrum's lowest band starts near this, at the lower rate.
constexpr double lowest_band_hz = 70;
// The hiss spectrum is taken from the brightest candidate windows no more
// than 30 dB below the loudest (quieter ones are pauses and their noise).
constexpr std::size_t hiss_windows = 2;
constexpr double quietest_hiss = 1e-3;

struct Window {
  std::size_t start = 0;
  double energy = 0;
  double brightness = 0;  // first differences' energy over the energy
};

// Of a window of at least one frame.
Window measured_window(std::span<const float> x, std::size_t start) {
  double sum = x[0], square = static_cast<double>(x[0]) * x[0], difference = 0;
  for (std::size_t t = 1; t < x.size(); ++t) {
    const double v = x[t], d = v - x[t - 1];
    sum += v;
    square += v * v;
    difference += d * d;
  }
  const double energy = square - sum * sum / static_cast<double>(x.size());
  return {start, energy, energy > 0 ? difference / energy : 0};
}

// The energy-weighted median of (log period, energy) pairs.
double median_period(std::vector<std::pair<double, double>> periods) {
  std::sort(periods.begin(), periods.end());
  double half = 0;
  for (const auto& p : periods) half += p.second / 2;
  for (const auto& p : periods) {
    half -= p.second;
    if (half <= 0) return std::exp2(p.first);
  }
  return std::exp2(periods.back().first);
}

struct Chosen {
  std::vector<Window> windows;  // the loudest
  std::vector<Window> hiss;     // the brightest of those loud enough
  Channel channel = Channel::left;
};

// The loudest windows of `length` frames among up to candidate_windows spread
// evenly over the entry. Of a stereo entry, the louder channel is read:
// mixing the two would comb-filter a delayed copy and overlay two different
// voices' pitches.
Chosen loudest_windows(std::span<const std::byte> samples, Layout layout, std::size_t frames,
                       std::size_t length) {
  const std::size_t count = std::clamp<std::size_t>(frames / length, 1, candidate_windows);
  const std::size_t channels = is_stereo(layout) ? 2 : 1;
  std::array<std::vector<Window>, 2> per_channel;
  std::array<double, 2> loudness{};
  std::vector<float> x(length);
  for (std::size_t c = 0; c < channels; ++c) {
    per_channel[c].resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t start = count == 1 ? 0 : (frames - length) * i / (count - 1);
      decode_frames(samples, layout, start, x, c == 0 ? Channel::left : Channel::right);
      per_channel[c][i] = measured_window(x, start);
      loudness[c] += per_channel[c][i].energy;
    }
  }
  const std::size_t louder = channels == 2 && loudness[1] > loudness[0] ? 1 : 0;
  Chosen chosen{std::move(per_channel[louder]), {}, louder == 1 ? Channel::right : Channel::left};
  std::sort(chosen.windows.begin(), chosen.windows.end(),
            [](const Window& a, const Window& b) { return a.energy > b.energy; });
  const double least = chosen.windows.front().energy * quietest_hiss;
  for (const Window& w : chosen.windows)
    if (w.energy > 0 && w.energy >= least) chosen.hiss.push_back(w);
  std::stable_sort(chosen.hiss.begin(), chosen.hiss.end(),
                   [](const Window& a, const Window& b) { return a.brightness > b.brightness; });
  chosen.hiss.resize(std::min(chosen.hiss.size(), hiss_windows));
  chosen.windows.resize(std::min(count, analysed_windows));
  return chosen;
}

// The Hann taper of a full window and its autocorrelation, made once per
// thread for each of the few window lengths and lag steps: every entry at
// least a window long uses the same ones.
struct HannTables {
  std::size_t length = 0, lag_step = 0;
  std::vector<float> taper, autocorrelation;
};

const HannTables& full_window_tables(std::size_t length, std::size_t lag_step) {
  thread_local std::deque<HannTables> made;
  for (const HannTables& t : made)
    if (t.length == length && t.lag_step == lag_step) return t;
  HannTables& t = made.emplace_back();
  t.length = length;
  t.lag_step = lag_step;
  t.taper.resize(length);
  t.autocorrelation.resize(length / (2 * lag_step) + 2);
  hann_window(t.taper, t.autocorrelation, lag_step);
  return t;
}

// One window's spectrum: the window decoded, less its mean, tapered and
// transformed, with the buffers kept from one window to the next.
class WindowSpectrum {
 public:
  WindowSpectrum(std::span<const std::byte> samples, Layout layout, Channel channel,
                 const std::vector<float>& taper, std::size_t n)
      : samples_(samples),
        layout_(layout),
        channel_(channel),
        taper_(taper),
        x_(taper.size()),
        tapered_(n, 0.0F),
        bins_(n / 2 + 1) {}

  // The bins of the window of frames from `start`: n / 2 + 1 of them.
  const std::vector<std::complex<float>>& of(std::size_t start) {
    decode_frames(samples_, layout_, start, x_, channel_);
    double mean = 0;
    for (const float v : x_) mean += v;
    mean /= static_cast<double>(x_.size());
    for (std::size_t t = 0; t < x_.size(); ++t) tapered_[t] = static_cast<float>(x_[t] - mean) * taper_[t];
    real_fft(tapered_, bins_);
    return bins_;
  }

 private:
  std::span<const std::byte> samples_;
  Layout layout_;
  Channel channel_;
  const std::vector<float>& taper_;
  std::vector<float> x_, tapered_;
  std::vector<std::complex<float>> bins_;
};

// The power of `spectrum` (bins 0 to n / 2) in its first `count` third
// octaves from half the rate down: band j takes the bins k with
// n/2 * 2^-((j+1)/3) < k <= n/2 * 2^-(j/3).
template <std::size_t Bands>
std::array<double, Bands> third_octaves(const std::vector<double>& spectrum, std::size_t count) {
  const std::size_t half = spectrum.size() - 1;
  std::array<double, Bands> sums{};
  std::size_t k = half;
  for (std::size_t j = 0; j < std::min(count, Bands); ++j) {
    const double lowest = static_cast<double>(half) * std::exp2(-static_cast<double>(j + 1) / 3);
    for (; k >= 1 && static_cast<double>(k) > lowest; --k) sums[j] += spectrum[k];
  }
  return sums;
}

}  // namespace

RateFeatures rate_features(std::span<const std::byte> samples, Layout layout, double lower_rate) {
  RateFeatures f;
  f.syllables = syllable_rates(samples, layout, lower_rate);
  const std::size_t frames = samples.size() / frame_bytes(layout);
  // Not zero-padded: the autocorrelation from the window's spectrum wraps
  // around, but the Hann taper keeps what wraps in to a tenth at the longest
  // period searched (60 Hz at the faster rate) and far less at the periods
  // of most voices, and the transforms take half the time.
  const std::size_t n = lower_rate > 8000 ? 1024 : 512;
  if (frames < n / 4) return f;
  const std::size_t length = std::min(n, frames);

  const auto [windows, hiss, channel] = loudest_windows(samples, layout, frames, length);
  f.change = spectral_change(samples, layout, lower_rate, channel);

  // The pitch needs no more than the lower half of the band (up to 2.75 kHz
  // at the lower rate), so the long windows take their autocorrelation from
  // it alone, on every second lag: half the work.
  const std::size_t d = n / 512;
  const std::size_t q = n / d;
  std::vector<float> own_taper, own_autocorrelation;
  const HannTables* hann = length == n ? &full_window_tables(n, d) : nullptr;
  if (hann == nullptr) {
    own_taper.resize(length);
    own_autocorrelation.resize(length / (2 * d) + 2);
    hann_window(own_taper, own_autocorrelation, d);
  }
  const std::vector<float>& taper = hann != nullptr ? hann->taper : own_taper;
  const std::vector<float>& window_autocorrelation =
      hann != nullptr ? hann->autocorrelation : own_autocorrelation;
  std::vector<double> spectrum(n / 2 + 1, 0.0);
  std::vector<float> power(q, 0.0F), autocorrelation(q / 2 + 1);
  std::vector<std::complex<float>> lags(q / 2 + 1);
  WindowSpectrum window_spectrum(samples, layout, channel, taper, n);
  std::vector<std::pair<double, double>> periods;  // log2 period, energy
  double total_energy = 0, voiced_energy = 0;
  const auto min_period = static_cast<std::size_t>(lower_rate / highest_pitch);
  const auto max_period = static_cast<std::size_t>(std::ceil(2 * lower_rate / lowest_pitch));
  for (const Window& w : windows) {
    if (w.energy <= 0) continue;
    const std::vector<std::complex<float>>& bins = window_spectrum.of(w.start);
    for (std::size_t k = 0; k <= n / 2; ++k) spectrum[k] += std::norm(bins[k]);
    for (std::size_t k = 0; k <= q / 2; ++k) {
      power[k] = std::norm(bins[k]);
      if (k > 0 && k < q / 2) power[q - k] = power[k];
    }
    // The power spectrum is real and even, so its transform is the autocorrelation.
    real_fft(power, lags);
    for (std::size_t k = 0; k <= q / 2; ++k) autocorrelation[k] = lags[k].real();
    WindowPitch pitch =
        find_pitch(autocorrelation, window_autocorrelation, min_period / d, max_period / d + 1);
    pitch.period *= static_cast<double>(d);
    total_energy += w.energy;
    if (pitch.strength >= voiced_strength) {
      voiced_energy += w.energy;
      periods.emplace_back(std::log2(pitch.period), w.energy);
    }
  }
  double all = 0;
  for (std::size_t k = 1; k <= n / 2; ++k) all += spectrum[k];
  if (all <= 0) return f;
  f.has_spectrum = true;
  for (std::size_t j = 0; j < octave_bands; ++j) {
    double band = 0;
    for (std::size_t k = std::max<std::size_t>(n >> (j + 2), 1); k < (n >> (j + 1)); ++k) band += spectrum[k];
    f.octave_db[j] = 10 * std::log10(std::max(band / all, 1e-9));
  }
  // The finer long-term spectrum, down to about 70 Hz at the lower rate.
  const auto fine_bands =
      std::min(third_octave_bands,
               static_cast<std::size_t>(std::floor(3 * std::log2(lower_rate / 2 / lowest_band_hz))));
  const auto fine = third_octaves<third_octave_bands>(spectrum, fine_bands);
  double fine_all = 0;
  for (std::size_t j = 0; j < fine_bands; ++j) fine_all += fine[j];
  for (std::size_t j = 0; j < fine_bands; ++j)
    f.third_octave_db[j] = 10 * std::log10(std::max(fine[j] / std::max(fine_all, 1e-30), 1e-9));
  // The hiss spectrum's top bands, as shares of all its energy.
  std::vector<double> hiss_spectrum(n / 2 + 1, 0.0);
  double brightness = 0, hiss_energy = 0;
  for (const Window& w : hiss) {
    const std::vector<std::complex<float>>& bins = window_spectrum.of(w.start);
    for (std::size_t b = 0; b <= n / 2; ++b) hiss_spectrum[b] += std::norm(bins[b]);
    brightness += w.brightness * w.energy;
    hiss_energy += w.energy;
  }
  double hiss_all = 0;
  for (std::size_t b = 1; b <= n / 2; ++b) hiss_all += hiss_spectrum[b];
  if (hiss_all > 0) {
    f.has_hiss = true;
    f.hiss_brightness = std::log2(std::max(brightness / hiss_energy, 1e-6));
    const auto bands = third_octaves<hiss_bands>(hiss_spectrum, hiss_bands);
    for (std::size_t j = 0; j < hiss_bands; ++j)
      f.hiss_db[j] = 10 * std::log10(std::max(bands[j] / hiss_all, 1e-9));
  }
  f.voiced_share = voiced_energy / total_energy;
  if (!periods.empty()) f.pitch = 1 / median_period(std::move(periods));
  return f;
}

}  // namespace velmext::analysis
