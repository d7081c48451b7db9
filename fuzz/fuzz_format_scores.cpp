// Arbitrary bytes as raw entries for the sample-format analysis: the whole
// input as one entry, and the input cut into a few entries at the places its
// first bytes name, as an archive. Every share must be a number from 0 to 1,
// the shares must add up to one, and the suggestion must name formats only
// when an entry has evidence.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "analysis/format_scores.hpp"
#include "analysis/suggestion.hpp"

namespace {

using velmext::analysis::FormatScores;

void check_shares(const std::array<double, 7>& share) {
  double total = 0;
  for (const double s : share) {
    if (!std::isfinite(s) || s < 0 || s > 1) std::abort();
    total += s;
  }
  if (std::abs(total - 1) > 1e-9) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto bytes = std::as_bytes(std::span(data, size));
  const FormatScores whole = velmext::analysis::score_entry(bytes);
  check_shares(whole.share);
  check_shares(whole.sure_share);
  if (whole.length != size) std::abort();

  // Up to four entries, cut where the first bytes say.
  std::vector<FormatScores> entries;
  std::size_t at = size > 0 ? 1 + data[0] % 4 : 0;
  for (std::size_t k = 1; k <= 4 && at < size; ++k) {
    const std::size_t cut = k < size ? static_cast<std::size_t>(data[k]) * 97 + 1 : size;
    const std::size_t length = k == 4 ? size - at : std::min(cut, size - at);
    entries.push_back(velmext::analysis::score_entry(bytes.subspan(at, length)));
    check_shares(entries.back().share);
    check_shares(entries.back().sure_share);
    at += length;
  }
  const velmext::analysis::Suggestion s = velmext::analysis::suggest_format(entries);
  bool evidence = false;
  for (const FormatScores& e : entries) evidence = evidence || e.evidence;
  if (s.best.has_value() != evidence || s.runner_up.has_value() != evidence) std::abort();
  if (evidence) check_shares(s.share);
  if (s.entry_best.size() != entries.size()) std::abort();
  return 0;
}
