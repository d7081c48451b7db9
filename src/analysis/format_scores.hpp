// How well one entry's sample bytes fit each of the seven sample formats.
//
// The bytes alone show the layout (sample width and channels) plainly and the
// rate only through what the sound would be at each rate: the analysis scores
// the layout from byte statistics (layout_evidence.cpp) and, within the
// layout, the rates from speech's spectrum, pitch and syllable rate
// (rate_evidence.cpp). Pure: bytes in, scores out. Creative Voice Files are
// the caller's to leave out.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "analysis/rate_model.hpp"
#include "wave/sample_format.hpp"

namespace velmext::analysis {

struct FormatScores {
  // share[code.index()] for option codes 1 to 7: how well the entry fits that
  // format, from 0 to 1, adding up to 1. Uniform (1/7 each) without evidence.
  std::array<double, 7> share{};
  // The same where the rate trees fitted on different voices disagree about
  // the rate: its two formats' shares lie closer together. The suggestion's
  // confidence is judged on these.
  std::array<double, 7> sure_share{};
  // The entry's length in bytes: an archive needs 4096 bytes of entries with
  // evidence for more than a low confidence. A caller that scores only the
  // start of a long entry (its first 256 KiB hold 11 s or more at any of the
  // seven formats' byte rates, plenty to judge by) sets this to the whole
  // entry's length afterwards.
  std::size_t length = 0;
  // False for entries that say nothing about their format: empty, a single
  // byte, or unchanging bytes (silence).
  bool evidence = false;

  double of(OptionCode code) const { return share[code.index()]; }
};

// Scores an entry's sample bytes. Entries of any length are fine: long ones
// are sampled, so the cost per entry has a ceiling. The layout statistics
// read at most 16 blocks of 4 KiB spread evenly from the first byte to the
// last; the spectrum and pitch come from the 6 loudest of up to 32 windows of
// about 46 ms spread the same way; the loudness envelope for the syllable
// count reads the first 2^20 frames (a minute and more) whole.
FormatScores score_entry(std::span<const std::byte> samples);
// The same with other rate models (the benchmark's, tuned without the voices
// it scores).
FormatScores score_entry(std::span<const std::byte> samples, const RateModels& models);

// The entry's own best fit: nullopt without evidence, and when no format
// stands out (the best share under twice the second best), as for a tone,
// which fits both rates of its layout alike.
std::optional<OptionCode> best_fit(const FormatScores& scores);
// The same by the sure shares.
std::optional<OptionCode> sure_best_fit(const FormatScores& scores);

// Whether the entry fits `code`: true unless its bytes clearly speak against
// it, that is unless the code's share is below a quarter of the best share.
// Entries without evidence fit every code; a pure tone fits both rates of its
// layout, speech mostly only one.
bool fits(const FormatScores& scores, OptionCode code);

}  // namespace velmext::analysis
