// One sample format for a whole archive, from the scores of its entries.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "analysis/format_scores.hpp"
#include "analysis/rate_model.hpp"
#include "wave/sample_format.hpp"

namespace velmext::analysis {

enum class Confidence { low, medium, high };

struct Suggestion {
  // The best and the second-best format; nullopt when no entry has evidence
  // (no entries, or only empty, single-byte or silent ones).
  std::optional<OptionCode> best;
  std::optional<OptionCode> runner_up;
  Confidence confidence = Confidence::low;
  // The shares of the entries with evidence averaged, each entry counting
  // once, by code index.
  std::array<double, 7> share{};
  // Each entry's own best fit (best_fit), in the order given; the entries
  // worth listing are those whose value is set and differs from `best`.
  std::vector<std::optional<OptionCode>> entry_best;
  // What the confidence was judged on (see below): how far the best format
  // leads its closest rival, the share of the entries with a sure best fit
  // of their own that agree with it, and the bytes of entries with evidence.
  double margin = 0;
  double agreement = 0;
  double bytes = 0;
};

// high:   the best format has at least high_margin times the share of the
//         runner-up (built_in_rate_models), as a geometric mean over the n
//         entries with evidence raised to the power sqrt(min(n, 2)), and it
//         is the own best fit of at least 90% of the entries that have one;
// medium: at least medium_margin times and 60%;
// low:    anything less, no entry with a best fit of its own, or under 4096
//         bytes of entries with evidence in all.
Suggestion suggest_format(std::span<const FormatScores> entries);
// The same with the margins of `tuning` (the benchmark's).
Suggestion suggest_format(std::span<const FormatScores> entries, const RateModels& tuning);

const char* confidence_name(Confidence confidence);  // "low", "medium", "high"

}  // namespace velmext::analysis
