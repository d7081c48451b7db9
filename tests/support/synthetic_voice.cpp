/*
 * Makes repeatable test sounds as samples in doubles and packs them into PCM bytes. The voice is a
 * pulse train with a little noise, shaped by a syllable envelope and a low-pass, then sent through
 * three parallel resonators whose outputs are summed and scaled to the wanted peak. The encoders
 * clamp samples to -1..1 and share one packing routine.
 */
#include "synthetic_voice.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace velmext::testing {

namespace {

// A two-pole resonator with unit gain at 0 Hz.
class Resonator {
 public:
  Resonator(double hz, double bandwidth, double rate) { tune(hz, bandwidth, rate); }
  // Changes the coefficients but keeps the past outputs y1_ and y2_, so a vowel change carries on
  // from the current ringing. a_ is chosen so that a steady input comes out at its own level.
  void tune(double hz, double bandwidth, double rate) {
    const double r = std::exp(-std::numbers::pi * bandwidth / rate);
    b_ = 2 * r * std::cos(2 * std::numbers::pi * hz / rate);
    c_ = -r * r;
    a_ = 1 - b_ - c_;
  }
  double step(double x) {
    const double y = a_ * x + b_ * y1_ + c_ * y2_;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  double a_ = 1, b_ = 0, c_ = 0, y1_ = 0, y2_ = 0;
};

// Vowels' first three formants (Hz) for a man's voice.
constexpr std::array<std::array<double, 3>, 5> vowels{{
    {730, 1090, 2440},  // a
    {270, 2290, 3010},  // i
    {300, 870, 2240},   // u
    {530, 1840, 2480},  // e
    {570, 840, 2410},   // o
}};
constexpr std::array<double, 3> bandwidths{80, 100, 150};

// Two channels are interleaved sample by sample, and `b` must be at least as long as `a`. A width
// other than 8 is written as 16 bits.
std::string encode(const std::vector<double>& a, const std::vector<double>* b, int bits) {
  std::string out;
  const std::size_t channels = b != nullptr ? 2 : 1;
  out.reserve(a.size() * channels * static_cast<std::size_t>(bits / 8));
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t c = 0; c < channels; ++c) {
      const double v = std::clamp(c == 0 ? a[i] : (*b)[i], -1.0, 1.0);
      if (bits == 8) {
        // Eight-bit samples are unsigned around 128: -1 gives 1, 0 gives 128 and 1 gives 255.
        out += static_cast<char>(static_cast<unsigned char>(std::lround(128 + 127 * v)));
      } else {
        // Sixteen-bit samples are signed, low byte first; going through an unsigned word makes the
        // shift and mask well defined for negative values.
        const auto word = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767 * v)));
        out += static_cast<char>(word & 0xFFU);
        out += static_cast<char>(word >> 8U);
      }
    }
  }
  return out;
}

}  // namespace

std::vector<double> synthetic_voice(const Voice& voice, double rate) {
  const auto n = static_cast<std::size_t>(voice.seconds * rate);
  std::vector<double> out(n);
  std::array<Resonator, 3> formants{Resonator(500, 80, rate), Resonator(1500, 100, rate),
                                    Resonator(2500, 150, rate)};
  // A recording at `rate` holds nothing above its band: formants beyond
  // 0.4 of the rate are left out, as an anti-alias filter would.
  std::array<bool, 3> audible{};
  Resonator glottis(0, 300, rate);  // a soft low-pass: the glottal pulse's roll-off
  const double syllable = rate / voice.syllables_per_second;
  const double phrase = 6 * syllable;
  double phase = 1, previous = 0;
  std::uint32_t noise = voice.seed * 2654435761U + 1;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i);
    const auto index = static_cast<std::size_t>(t / syllable);
    // True at the first sample of a syllable, sample 0 included, so the tuning given at
    // construction is replaced before any filtering.
    if (std::fmod(t, syllable) < 1) {
      // Steps of 3 through 5 vowels visit all of them before repeating: seed 0 gives 0, 3, 1, 4,
      // 2.
      const auto& v = vowels[(index * 3 + voice.seed) % vowels.size()];
      for (std::size_t f = 0; f < 3; ++f) {
        // At 8000 Hz the bound is 3200 Hz: a formant at 3010 Hz is kept at scale 1 and left out at
        // scale 1.2, where it reaches 3612 Hz.
        audible[f] = v[f] * voice.formant_scale < 0.4 * rate;
        formants[f].tune(v[f] * voice.formant_scale, bandwidths[f] * voice.formant_scale, rate);
      }
    }
    // Loudness: a raised cosine over the first 75% of each syllable, silence after.
    const double within = std::fmod(t, syllable) / syllable;
    const double loudness = within < 0.75 ? 0.5 - 0.5 * std::cos(2 * std::numbers::pi * within / 0.75) : 0.0;
    // Pitch falls by up to 15% over six syllables, then jumps back: 120 Hz sinks towards 102 Hz.
    const double pitch = voice.pitch_hz * (1 - 0.15 * std::fmod(t, phrase) / phrase);
    phase += pitch / rate;
    double source = 0;
    if (phase >= 1) {
      // Phase counts pitch periods. Keeping the fraction instead of resetting to 0 stops rounding
      // to whole samples from shifting the average pitch.
      phase -= 1;
      source = 1;
    }
    noise = noise * 1664525U + 1013904223U;
    // The top 24 bits become a fraction in 0..1, so the noise stays within about 0.01 of zero.
    source += 0.02 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5);
    double y = glottis.step(source * loudness);
    // Lips radiate the difference of the flow.
    const double radiated = y - previous;
    previous = y;
    y = 0;
    for (std::size_t f = 0; f < 3; ++f) {
      const double out_f = formants[f].step(radiated);
      if (audible[f]) y += out_f;
    }
    out[i] = y;
  }
  double peak = 0;
  for (const double v : out) peak = std::max(peak, std::abs(v));
  // A silent or empty result has no peak to divide by.
  if (peak > 0)
    for (double& v : out) v *= voice.level / peak;
  return out;
}

std::vector<double> sine_tone(double hz, double seconds, double rate, double level) {
  std::vector<double> out(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = level * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / rate);
  return out;
}

std::string encode_8bit(const std::vector<double>& mono) { return encode(mono, nullptr, 8); }
std::string encode_16bit(const std::vector<double>& mono) { return encode(mono, nullptr, 16); }
std::string encode_8bit_stereo(const std::vector<double>& left, const std::vector<double>& right) {
  return encode(left, &right, 8);
}
std::string encode_16bit_stereo(const std::vector<double>& left, const std::vector<double>& right) {
  return encode(left, &right, 16);
}

// Keeps the input's length, so the tail is cut: a delay of 2 turns 1, 2, 3, 4 into 0, 0, 1, 2 at
// gain 1. A delay past the end gives silence.
std::vector<double> delayed_copy(const std::vector<double>& mono, std::size_t delay, double gain) {
  std::vector<double> out(mono.size(), 0.0);
  for (std::size_t i = delay; i < mono.size(); ++i) out[i] = gain * mono[i - delay];
  return out;
}

}  // namespace velmext::testing
