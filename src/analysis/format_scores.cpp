#include "analysis/format_scores.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <tuple>

#include "analysis/layout.hpp"
#include "analysis/layout_evidence.hpp"
#include "analysis/rate_evidence.hpp"
#include "analysis/rate_features.hpp"
#include "analysis/rate_model.hpp"

namespace velmext::analysis {

static_assert(option_count == std::tuple_size_v<decltype(FormatScores::share)>);

namespace {

// An option below this share of the best one no longer fits.
constexpr double fit_ratio = 0.25;
// An entry's best fit stands out when its share is at least this many times
// the second best.
constexpr double decisive_ratio = 2;
// A layout's rates are weighed when its weight (natural log, best at 0)
// reaches this: below it neither of its formats can fit, whatever the
// rates, and the shares of the best and the second-best format, which the
// confidence compares, come out the same (the better rate of a layout keeps
// the layout's weight).
const double negligible_log_weight = std::log(fit_ratio);

}  // namespace

FormatScores score_entry(std::span<const std::byte> samples) {
  return score_entry(samples, built_in_rate_models());
}

FormatScores score_entry(std::span<const std::byte> samples, const RateModels& models) {
  FormatScores scores;
  scores.length = samples.size();
  scores.share.fill(1.0 / option_count);
  scores.sure_share = scores.share;
  const LayoutEvidence layouts = layout_evidence(samples);
  if (!layouts.evidence) return scores;
  scores.evidence = true;
  // The better rate of a pair keeps its layout's weight, the other is z
  // below it: the rate evidence only tells the pair apart, and a layout with
  // one rate is not favoured over an undecided pair. [0] from the rate's
  // log-odds, [1] from its sure log-odds.
  std::array<std::array<std::array<double, 2>, layout_count>, 2> rate_weight{};
  std::array<bool, layout_count> weighed{};
  auto weigh_rates = [&](std::size_t l) {
    const auto layout = static_cast<Layout>(l);
    const double lower_rate = sample_formats[rows_of(layout).option_index[0]].sample_rate;
    const RateFeatures features = rate_features(samples, layout, lower_rate);
    const RateEvidence rule = rate_evidence(features, lower_rate);
    const RatePair pair = lower_rate > 8000 ? RatePair::eleven_twentytwo : RatePair::five_eleven;
    const UpperRateOdds odds = upper_rate_odds(
        models.pair[static_cast<std::size_t>(pair)], models,
        rate_model_inputs(features, lower_rate, rule.log_weight[1] - rule.log_weight[0], rule.speech_fit));
    const double likeness = speech_likeness(rule.speech_fit);
    const std::array<double, 2> z{likeness * odds.log_odds, likeness * odds.sure_log_odds};
    for (std::size_t k = 0; k < z.size(); ++k)
      rate_weight[k][l] = {std::min(0.0, -z[k]), std::min(0.0, z[k])};
    weighed[l] = true;
  };
  auto has_two_rates = [](std::size_t l) { return rows_of(static_cast<Layout>(l)).count == 2; };
  std::size_t top = 0;
  for (std::size_t l = 0; l < layout_count; ++l) {
    if (layouts.log_weight[l] > layouts.log_weight[top]) top = l;
    if (has_two_rates(l) && layouts.log_weight[l] >= negligible_log_weight) weigh_rates(l);
  }
  // A layout whose rates are not weighed takes the top layout's split: every
  // format of the faster rates (options 4 to 7) reads about 22050 bytes a
  // second and every one of the slower about 11025, so the top layout's rate
  // says how fast the bytes run, and names the runner-up of such a layout.
  for (auto& weights : rate_weight)
    for (std::size_t l = 0; l < layout_count; ++l)
      if (has_two_rates(l) && !weighed[l] && weighed[top]) weights[l] = weights[top];
  auto shares_of = [&](const std::array<std::array<double, 2>, layout_count>& weights) {
    std::array<double, option_count> log_weight{};
    for (std::size_t l = 0; l < layout_count; ++l) {
      const LayoutRows rows = rows_of(static_cast<Layout>(l));
      for (std::size_t r = 0; r < rows.count; ++r)
        log_weight[rows.option_index[r]] = layouts.log_weight[l] + weights[l][r];
    }
    const double best = *std::max_element(log_weight.begin(), log_weight.end());
    std::array<double, option_count> share{};
    double total = 0;
    for (std::size_t i = 0; i < option_count; ++i) {
      share[i] = std::exp(log_weight[i] - best);
      total += share[i];
    }
    for (double& v : share) v /= total;
    return share;
  };
  scores.share = shares_of(rate_weight[0]);
  scores.sure_share = shares_of(rate_weight[1]);
  return scores;
}

namespace {

std::optional<OptionCode> decisive_best(const FormatScores& scores, const std::array<double, 7>& share) {
  if (!scores.evidence) return std::nullopt;
  const auto best = std::max_element(share.begin(), share.end()) - share.begin();
  double second = 0;
  for (std::size_t i = 0; i < share.size(); ++i)
    if (static_cast<std::ptrdiff_t>(i) != best) second = std::max(second, share[i]);
  if (share[static_cast<std::size_t>(best)] < decisive_ratio * second) return std::nullopt;
  return OptionCode::from_char(static_cast<char>('1' + best));
}

}  // namespace

std::optional<OptionCode> best_fit(const FormatScores& scores) { return decisive_best(scores, scores.share); }

std::optional<OptionCode> sure_best_fit(const FormatScores& scores) {
  return decisive_best(scores, scores.sure_share);
}

bool fits(const FormatScores& scores, OptionCode code) {
  if (!scores.evidence) return true;
  const double best = *std::max_element(scores.share.begin(), scores.share.end());
  return scores.of(code) >= fit_ratio * best;
}

}  // namespace velmext::analysis
