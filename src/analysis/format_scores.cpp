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

namespace {

bool has_two_rates(std::size_t l) { return rows_of(static_cast<Layout>(l)).count == 2; }

// Whether a layout's rates are weighed: it has two, and its formats could fit.
bool weighs_rates(const EntryMeasures& m, std::size_t l) {
  return has_two_rates(l) && m.layout_log_weight[l] >= negligible_log_weight;
}

double lower_rate_of(std::size_t l) {
  return sample_formats[rows_of(static_cast<Layout>(l)).option_index[0]].sample_rate;
}

// The shares from each weighed layout's log-odds of its upper rate and their
// sure ones.
template <class Odds>
FormatScores scores_from_odds(const EntryMeasures& m, Odds&& odds_of) {
  FormatScores scores;
  scores.length = m.length;
  scores.share.fill(1.0 / option_count);
  scores.sure_share = scores.share;
  if (!m.evidence) return scores;
  scores.evidence = true;
  // The better rate of a pair keeps its layout's weight, the other is z
  // below it: the rate evidence only tells the pair apart, and a layout with
  // one rate is not favoured over an undecided pair. [0] from the rate's
  // log-odds, [1] from its sure log-odds.
  std::array<std::array<std::array<double, 2>, layout_count>, 2> rate_weight{};
  std::array<bool, layout_count> weighed{};
  std::size_t top = 0;
  for (std::size_t l = 0; l < layout_count; ++l) {
    if (m.layout_log_weight[l] > m.layout_log_weight[top]) top = l;
    if (!weighs_rates(m, l) || !m.rate[l].measured) continue;
    const UpperRateOdds odds = odds_of(l);
    const double likeness = speech_likeness(m.rate[l].speech_fit);
    const std::array<double, 2> z{likeness * odds.log_odds, likeness * odds.sure_log_odds};
    for (std::size_t k = 0; k < z.size(); ++k)
      rate_weight[k][l] = {std::min(0.0, -z[k]), std::min(0.0, z[k])};
    weighed[l] = true;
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
        log_weight[rows.option_index[r]] = m.layout_log_weight[l] + weights[l][r];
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

}  // namespace

EntryMeasures measure_entry(std::span<const std::byte> samples, bool every_layout) {
  EntryMeasures m;
  m.length = samples.size();
  const LayoutEvidence layouts = layout_evidence(samples);
  m.evidence = layouts.evidence;
  m.layout_log_weight = layouts.log_weight;
  if (!m.evidence) return m;
  for (std::size_t l = 0; l < layout_count; ++l) {
    if (!has_two_rates(l) || (!every_layout && !weighs_rates(m, l))) continue;
    const double lower_rate = lower_rate_of(l);
    const RateFeatures features = rate_features(samples, static_cast<Layout>(l), lower_rate);
    const RateEvidence rule = rate_evidence(features, lower_rate);
    RateMeasures& r = m.rate[l];
    r.measured = true;
    r.rule_log_odds = rule.log_weight[1] - rule.log_weight[0];
    r.speech_fit = rule.speech_fit;
    r.inputs = rate_model_inputs(features, lower_rate, r.rule_log_odds, r.speech_fit);
  }
  return m;
}

FormatScores scores_of(const EntryMeasures& m, const RateModels& models) {
  return scores_from_odds(m, [&](std::size_t l) {
    const RatePair pair = lower_rate_of(l) > 8000 ? RatePair::eleven_twentytwo : RatePair::five_eleven;
    return upper_rate_odds(models.pair[static_cast<std::size_t>(pair)], models, m.rate[l].inputs);
  });
}

FormatScores rule_scores_of(const EntryMeasures& m) {
  return scores_from_odds(m, [&](std::size_t l) {
    const double z = std::clamp(m.rate[l].rule_log_odds, -20.0, 20.0);
    return UpperRateOdds{z, z};
  });
}

FormatScores score_entry(std::span<const std::byte> samples) {
  return score_entry(samples, built_in_rate_models());
}

FormatScores score_entry(std::span<const std::byte> samples, const RateModels& models) {
  return scores_of(measure_entry(samples), models);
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
