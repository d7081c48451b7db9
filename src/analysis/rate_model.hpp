// Which rate of a layout's pair the samples run at: boosted decision trees
// over the rate features, one ensemble per kind of pair. Their inputs are
// measured in samples (cycles per sample, steps of the lower rate), so that
// the trees weigh how the sound would sound at the lower rate against twice
// as fast.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "analysis/rate_features.hpp"

namespace velmext::analysis {

inline constexpr std::size_t rate_inputs = 20 + third_octave_bands + hiss_bands + change_lags * change_bands;
using RateInputs = std::array<double, rate_inputs>;

// The model's inputs from the features, with `lower_rate` as measured at and
// `rule_log_odds` the rule-based score of the upper rate over the lower one
// (rate_evidence.cpp), itself one input among the others.
RateInputs rate_model_inputs(const RateFeatures& features, double lower_rate, double rule_log_odds,
                             double speech_fit);

// The name of each input, in the order rate_model_inputs puts them: a model
// says which inputs its trees read by these, so that a model fitted on
// another list is refused instead of reading the wrong inputs.
const std::vector<std::string>& rate_input_names();
// A hash of a list of input names (64-bit FNV-1a over each name followed by
// a newline), which a model carries beside the names.
std::uint64_t input_list_hash(std::span<const std::string> names);

// One node of a tree: a split sends inputs at or below `value` to `below`
// and the others to `above`; a leaf (input < 0) adds `value` to the log-odds.
struct RateTreeNode {
  std::int16_t input = -1;
  double value = 0;
  std::uint32_t below = 0, above = 0;  // indices into the model's nodes
};

struct RateModel {
  double bias = 0;                   // log-odds before any tree
  std::vector<RateTreeNode> nodes;   // every tree's nodes
  std::vector<std::uint32_t> roots;  // where each tree starts in `nodes`
};

// The pair 11025 / 22050 Hz, and the pairs 5500 / 11025 Hz.
enum class RatePair : std::uint8_t { eleven_twentytwo, five_eleven };

// The trees of one kind of pair: those fitted on every voice decide, and
// smaller ensembles each fitted on about half the voices, drawn at random,
// say how far that answer hangs on which voices were heard.
struct RatePairModel {
  RateModel whole;
  std::vector<RateModel> halves;
};

struct RateModels {
  std::array<RatePairModel, 2> pair{};
  // The inputs the trees were fitted on, in order, and their hash: equal to
  // rate_input_names() and its hash for a model that may be used.
  std::vector<std::string> input_names;
  std::uint64_t input_hash = 0;
  // Where the halves disagree, the log-odds move toward even by `spread`
  // times their standard deviation, keeping their sign and at least
  // `least_log_odds` of their size.
  double spread = 0;
  double least_log_odds = 1;
  // Confidence: the suggestion's share of the best format over the runner-up
  // at least this for "high", and at least medium_margin for "medium".
  double high_margin = 3;
  double medium_margin = 1.5;
};

// The models as tuned on the development corpus.
const RateModels& built_in_rate_models();

// Natural-log odds of the upper rate over the lower one, within -30 to 30.
double upper_rate_log_odds(const RateModel& model, const RateInputs& inputs);

// The whole trees' log-odds of the upper rate, and the same moved toward
// even where the halves disagree (see RateModels::spread): the first decide
// the rate, the sure ones how sure the suggestion may be of it.
struct UpperRateOdds {
  double log_odds = 0;
  double sure_log_odds = 0;
};
UpperRateOdds upper_rate_odds(const RatePairModel& pair, const RateModels& tuning, const RateInputs& inputs);

// How far the rate evidence counts, from 0 to 1, by how speech-like the sound
// is at its better rate (rate_evidence's speech_fit): tones, sweeps, noise
// and chords carry no evidence of a rate, whatever the model would make of
// them.
double speech_likeness(double speech_fit);

}  // namespace velmext::analysis
