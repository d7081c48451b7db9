// What an entry's samples say about their rate, under one byte layout. The
// spectrum and the pitch are measured per sample (cycles per sample), so that
// each candidate rate turns them into hertz; the syllable count needs a rate
// to count at and is measured at both rates of the pair.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "analysis/layout.hpp"
#include "analysis/spectral_change.hpp"

namespace velmext::analysis {

inline constexpr std::size_t octave_bands = 8;
// Third-octave bands from half the lower rate down to about 70 Hz there: 18
// at 11025 Hz, 15 at 5500 Hz (the rest stay empty).
inline constexpr std::size_t third_octave_bands = 18;
// The top third-octave bands of the hiss spectrum: half the rate down to an
// eighth.
inline constexpr std::size_t hiss_bands = 9;

struct RateFeatures {
  // Band j holds 2^-(j+2) to 2^-(j+1) cycles per sample: its share of the
  // analysed energy, in dB.
  std::array<double, octave_bands> octave_db{};
  bool has_spectrum = false;
  // Band j holds 2^-(j/3+1) down to 2^-((j+1)/3+1) cycles per sample: its
  // share of the energy of the bands above 70 Hz at the lower rate, in dB.
  std::array<double, third_octave_bands> third_octave_db{};
  double pitch = 0;                   // voice pitch in cycles per sample; 0 if no window is voiced
  double voiced_share = 0;            // share of the analysed energy in voiced windows
  std::array<double, 2> syllables{};  // per second at the lower and the upper rate; 0 if not counted
  SpectralChange change;              // of the louder channel, at lags of the lower rate
  // The spectrum of the entry's most hiss-like windows, its fricatives (the
  // loudest windows are its vowels): band j as in third_octave_db, its share
  // of those windows' energy in dB. A voice's /s/ lies at 4 to 9 kHz
  // whatever its pitch, near the top of the band at the lower rate and
  // well inside it at twice that.
  std::array<double, hiss_bands> hiss_db{};
  // How bright those windows are: their first differences' energy over
  // their energy (2 for white noise, near 0 for a low hum), as log2.
  double hiss_brightness = 0;
  bool has_hiss = false;
};

// `lower_rate` is the slower rate of the layout's rows (the other is twice
// as fast); it sets the window length and the pitch periods searched.
RateFeatures rate_features(std::span<const std::byte> samples, Layout layout, double lower_rate);

}  // namespace velmext::analysis
