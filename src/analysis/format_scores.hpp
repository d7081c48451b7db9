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

#include "analysis/layout.hpp"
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

// How much of a raw entry is analysed: its first 256 KiB, 11 seconds or
// more under every format, enough to tell them apart, and a listing of an
// archive of large entries stays quick. The listing and the benchmark both
// read this much of each entry.
inline constexpr std::size_t analysed_size = 256 * 1024;

// What one layout's samples say about their rate before any model weighs it.
struct RateMeasures {
  bool measured = false;
  RateInputs inputs{};       // the rate trees' inputs
  double rule_log_odds = 0;  // the rules' log-odds of the upper rate (rate_evidence)
  double speech_fit = 0;     // how speech-like the sound is (rate_evidence)
};

// What an entry's bytes show, from which its scores follow.
struct EntryMeasures {
  std::size_t length = 0;
  bool evidence = false;                                 // as FormatScores::evidence
  std::array<double, layout_count> layout_log_weight{};  // layout_evidence
  // By layout, for the layouts with two rates whose formats could fit (all
  // of them with every_layout, as the benchmark fits the trees on).
  std::array<RateMeasures, layout_count> rate{};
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

// score_entry in its two steps: what the bytes show, and the scores the
// models make of that. The second is the same for every layout measured
// beyond those it needs.
EntryMeasures measure_entry(std::span<const std::byte> samples, bool every_layout = false);
FormatScores scores_of(const EntryMeasures& measures, const RateModels& models);
// The scores by the rules alone (the rules' log-odds instead of the trees'),
// which the benchmark compares the trees with.
FormatScores rule_scores_of(const EntryMeasures& measures);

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
