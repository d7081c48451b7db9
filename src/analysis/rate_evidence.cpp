#include "analysis/rate_evidence.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace velmext::analysis {

namespace {

// At the wrong rate of a pair every frequency and every duration is off by a
// factor two: the voice an octave too high or too low, its spectrum shifted
// by an octave, its syllables twice or half as fast. Each candidate rate is
// therefore scored by how ordinary speech would look at it, on three counts,
// each a Gaussian on a logarithmic scale around what speech usually shows:
//
// 1. Long-term spectrum: each octave's share of the energy, in dB, against
//    the long-term spectra of two kinds of voice, whichever fits better.
//    Bright voices (formant synthesis such as espeak-ng's) put most energy in
//    the octaves around 500 Hz and 1 kHz and keep much of it up to 5.5 kHz;
//    dull ones (flite's voices, made from recordings of real speakers, and
//    most recorded speech) peak an octave lower, around 250 to 500 Hz, and
//    fall some 6 to 10 dB per octave above. Both fall steeply below 90 Hz,
//    where no voice's fundamental lies. A bright voice at one rate looks much
//    like a dull one at half the rate, which is why the spectrum alone cannot
//    decide and the two other counts weigh in. Neighbouring octaves move
//    together, so each counts 0.7. The levels and spreads are the means and
//    spreads of the two synthesisers' voices in the accuracy corpus.
// 2. Pitch: voices centre near 140 Hz (men about 100, women about 200), with
//    a spread of 0.8 octave.
// 3. Syllable rate: about 5 per second, spread 0.35 octave (slow to fast
//    talkers).
//
// Octave i runs from 11025 / 2^(i+1) to 11025 / 2^i Hz.
struct VoiceKind {
  std::array<double, 8> octave_db;
  std::array<double, 8> spread_db;
};
constexpr std::array<VoiceKind, 2> voice_kinds{{
    {{-29.5, -15.5, -12.5, -5, -5, -11, -22, -38.5}, {5, 4.5, 4, 4.5, 2, 5, 10, 11.5}},  // bright
    {{-32, -26.5, -21.5, -15.5, -6.5, -4.5, -9, -33}, {5, 3, 4, 4.5, 4, 3.5, 4.5, 8}},   // dull
}};
constexpr double octave_weight = 0.7;
constexpr double typical_pitch = 140, pitch_spread_octaves = 0.8;
constexpr double typical_syllable_rate = 5.2, syllable_spread_octaves = 0.35;
constexpr double slowest_syllable_rate = 0.3;  // counts of zero are taken as this
// Tones, chords, sweeps and noise fit speech at neither rate (their scores
// run from about -12 to -500, speech's from 0 to about -15): they say nothing
// about the rate. So each rate's weight is the speech score or this floor,
// whichever is larger (smoothly), and sounds far below it weigh the rates
// alike.
constexpr double not_speech_score = -16;

// log(e^a + e^b) without overflow.
double log_add(double a, double b) {
  const double high = std::max(a, b);
  return high + std::log1p(std::exp(-std::abs(a - b)));
}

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
      // still maps into the tables. Either kind of voice may be speaking,
      // with even odds.
      double spectrum = 0;
      for (std::size_t v = 0; v < voice_kinds.size(); ++v) {
        double fit = std::log(0.5);
        const std::size_t octaves = voice_kinds[v].octave_db.size();
        for (std::size_t j = 0; j + lower_shift < octaves && j < f.octave_db.size(); ++j) {
          const double gap = f.octave_db[j] - voice_kinds[v].octave_db[j + shift];
          fit += octave_weight * log_gauss(gap, voice_kinds[v].spread_db[j + shift]);
        }
        spectrum = v == 0 ? fit : log_add(spectrum, fit);
      }
      score += spectrum;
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
  for (double& w : e.log_weight) w = log_add(w, not_speech_score);
  const double best = std::max(e.log_weight[0], e.log_weight[1]);
  for (double& w : e.log_weight) w -= best;
  return e;
}

}  // namespace velmext::analysis
