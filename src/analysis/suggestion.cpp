#include "analysis/suggestion.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace velmext::analysis {

namespace {

constexpr double high_agreement = 0.9;
constexpr double medium_agreement = 0.6;
constexpr double least_bytes = 4096;
constexpr double tiny_share = 1e-300;
// Entries beyond these make an archive no surer: one voice's entries are not
// independent looks at the format, and when the voice is unlike those the
// rate trees were fitted on they mislead together.
constexpr double evident_entries = 2;

OptionCode code_at(std::size_t index) { return *OptionCode::from_char(static_cast<char>('1' + index)); }

}  // namespace

Suggestion suggest_format(std::span<const FormatScores> entries) {
  return suggest_format(entries, built_in_rate_models());
}

Suggestion suggest_format(std::span<const FormatScores> entries, const RateModels& tuning) {
  const double high_margin = tuning.high_margin, medium_margin = tuning.medium_margin;
  Suggestion s;
  s.entry_best.reserve(entries.size());
  // Each entry with evidence counts once, however long: the analysis reads
  // a few windows of each, so a long entry tells no more than a short one,
  // and a voice that misleads should not win by the length of its lines.
  double counted = 0, bytes = 0;
  for (const FormatScores& e : entries) {
    s.entry_best.push_back(best_fit(e));
    if (!e.evidence) continue;
    for (std::size_t i = 0; i < s.share.size(); ++i) s.share[i] += e.share[i];
    counted += 1;
    bytes += static_cast<double>(e.length);
  }
  if (counted <= 0) return s;
  for (double& v : s.share) v /= counted;

  std::array<std::size_t, 7> order{0, 1, 2, 3, 4, 5, 6};
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return s.share[a] > s.share[b]; });
  s.best = code_at(order[0]);
  s.runner_up = code_at(order[1]);

  // How sure the suggestion may be is judged on the entries' sure shares,
  // which leave a rate undecided where trees fitted on different voices
  // disagree about it.
  double agreeing = 0, decided = 0;
  for (const FormatScores& e : entries) {
    const auto own = sure_best_fit(e);
    if (!own) continue;
    decided += 1;
    if (own == s.best) agreeing += 1;
  }
  const double agreement = decided > 0 ? agreeing / decided : 0;
  // The best format's closest rival by the mean sure shares.
  std::array<double, 7> sure_share{};
  for (const FormatScores& e : entries)
    if (e.evidence)
      for (std::size_t i = 0; i < sure_share.size(); ++i) sure_share[i] += e.sure_share[i];
  sure_share[order[0]] = -1;
  const auto rival =
      static_cast<std::size_t>(std::max_element(sure_share.begin(), sure_share.end()) - sure_share.begin());
  // How far the best format leads it: the geometric mean over the entries of
  // the ratio of their sure shares (the mean shares themselves would make
  // many sure entries look less sure than one), raised to the root of their
  // number, as a mean over n looks is sqrt(n) times surer than one.
  double log_lead = 0;
  for (const FormatScores& e : entries) {
    if (!e.evidence) continue;
    log_lead += std::log(std::max(e.sure_share[order[0]], tiny_share)) -
                std::log(std::max(e.sure_share[rival], tiny_share));
  }
  const double margin = std::exp(log_lead / counted * std::sqrt(std::min(counted, evident_entries)));
  s.margin = margin;
  s.agreement = agreement;
  s.bytes = bytes;
  if (bytes < least_bytes) {
    s.confidence = Confidence::low;
  } else if (margin >= high_margin && agreement >= high_agreement) {
    s.confidence = Confidence::high;
  } else if (margin >= medium_margin && agreement >= medium_agreement) {
    s.confidence = Confidence::medium;
  }
  return s;
}

const char* confidence_name(Confidence confidence) {
  switch (confidence) {
    case Confidence::low:
      return "low";
    case Confidence::medium:
      return "medium";
    case Confidence::high:
      return "high";
  }
  return "low";
}

}  // namespace velmext::analysis
