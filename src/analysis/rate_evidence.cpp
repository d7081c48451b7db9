#include "analysis/rate_evidence.hpp"

#include <algorithm>
#include <cmath>

namespace velmext::analysis {

namespace {

// At the wrong rate of a pair every frequency and every duration is off by a
// factor two: the voice an octave too high or too low, its spectrum shifted
// by an octave, its syllables twice or half as fast. Each candidate rate is
// therefore scored by how ordinary speech would look at it, on three counts,
// each a Gaussian on a logarithmic scale around what speech usually shows:
//
// 1. Long-term spectrum. Speech puts most of its energy in the octaves around
//    500 Hz and 1 kHz (the first formants), some 7 to 10 dB less in each of
//    the octaves up to 5.5 kHz, little above (fricatives only), and falls
//    steeply below 170 Hz, where only the lowest voices' fundamentals lie.
//    The levels below are each octave's share of the energy, in dB, with the
//    spread seen between voices. Neighbouring octaves move together (a
//    brighter voice raises them all), so the octaves count half each.
// 2. Pitch: voices centre near 140 Hz (men about 100, women about 200), with
//    a spread of 0.7 octave.
// 3. Syllable rate: about 5 per second, spread 0.35 octave (slow to fast
//    talkers).
//
// Octave i runs from 11025 / 2^(i+1) to 11025 / 2^i Hz.
constexpr std::array<double, 8> speech_octave_db{-28, -15, -12, -5, -4.5, -10.5, -21, -37};
constexpr std::array<double, 8> speech_octave_spread_db{6, 4, 3.5, 3.5, 3, 5, 9, 11};
constexpr double octave_weight = 0.5;
constexpr double typical_pitch = 140, pitch_spread_octaves = 0.7;
constexpr double typical_syllable_rate = 5.2, syllable_spread_octaves = 0.35;
constexpr double slowest_syllable_rate = 0.3;  // counts of zero are taken as this
// Tones, chords, sweeps and noise fit speech at neither rate (their scores
// run from about -12 to -500, speech's from 0 to about -15): they say nothing
// about the rate. So each rate's weight is the speech score or this floor,
// whichever is larger (smoothly), and sounds far below it weigh the rates
// alike.
constexpr double not_speech_score = -16;

double log_gauss(double log2_ratio, double spread) {
  return -0.5 * (log2_ratio / spread) * (log2_ratio / spread);
}

// Octaves between 22050 Hz and `rate` (0, 1 or 2 for the table's rates).
std::size_t octaves_below_22050(double rate) {
  return static_cast<std::size_t>(std::lround(std::log2(22050 / rate)));
}

}  // namespace

RateEvidence rate_evidence(const RateFeatures& f, double lower_rate) {
  RateEvidence e;
  const std::size_t lower_shift = octaves_below_22050(lower_rate);
  if (lower_shift < 1) return e;
  for (std::size_t h = 0; h < 2; ++h) {
    const double rate = lower_rate * static_cast<double>(h + 1);
    const std::size_t shift = lower_shift - h;
    double score = 0;
    if (f.has_spectrum) {
      // The same measured octaves at both rates: those that the lower rate
      // still maps into the table.
      for (std::size_t j = 0; j + lower_shift < speech_octave_db.size() && j < f.octave_db.size(); ++j) {
        const double gap = f.octave_db[j] - speech_octave_db[j + shift];
        score += octave_weight * log_gauss(gap, speech_octave_spread_db[j + shift]);
      }
      e.evidence = true;
    }
    if (f.pitch > 0) {
      score += log_gauss(std::log2(f.pitch * rate / typical_pitch), pitch_spread_octaves);
      e.evidence = true;
    }
    if (f.syllables[0] > 0 || f.syllables[1] > 0) {
      const double syllables = std::max(f.syllables[h], slowest_syllable_rate);
      score += log_gauss(std::log2(syllables / typical_syllable_rate), syllable_spread_octaves);
      e.evidence = true;
    }
    e.log_weight[h] = score;
  }
  e.speech_fit = std::max(e.log_weight[0], e.log_weight[1]);
  for (double& w : e.log_weight) {
    const double high = std::max(w, not_speech_score);
    w = high + std::log1p(std::exp(-std::abs(w - not_speech_score)));
  }
  const double best = std::max(e.log_weight[0], e.log_weight[1]);
  for (double& w : e.log_weight) w -= best;
  return e;
}

}  // namespace velmext::analysis
