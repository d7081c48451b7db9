#include "analysis/suggestion.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "case_name.hpp"

namespace velmext::analysis {
namespace {

using velmext::testing::PrintTo;

OptionCode code(char c) { return *OptionCode::from_char(c); }

// An entry of `length` bytes whose best fit is `best` with `share` of it,
// the rest spread over the other rate `other` of its layout; '0' for no
// evidence. Its sure shares are the same, unless `sure_share` is given.
FormatScores entry(char best, std::size_t length, double share = 0.9, char other = '0',
                   double sure_share = 0) {
  FormatScores s;
  s.length = length;
  if (best == '0') {
    s.share.fill(1.0 / 7);
    s.sure_share = s.share;
    return s;
  }
  s.evidence = true;
  auto fill = [&](std::array<double, 7>& shares, double best_share) {
    if (other == '0') {
      shares.fill((1 - best_share) / 6);
    } else {
      shares[code(other).index()] = 1 - best_share;
    }
    shares[code(best).index()] = best_share;
  };
  fill(s.share, share);
  fill(s.sure_share, sure_share > 0 ? sure_share : share);
  return s;
}

// Ten entries that fit /2 well, of which the `differing` after the first fit
// /5 instead.
std::vector<FormatScores> ten_with_differing(std::size_t differing) {
  std::vector<FormatScores> out(10, entry('2', 40000, 0.95, '5'));
  for (std::size_t k = 1; k <= differing; ++k) out[k] = entry('5', 2000, 0.7, '2');
  return out;
}

std::string bests(const Suggestion& s) {
  std::string out;
  for (const auto& b : s.entry_best) out += b ? b->digit() : '-';
  return out;
}

struct SuggestCase {
  const char* name;
  std::vector<FormatScores> entries;
  char best, runner_up;  // '-' for none
  Confidence confidence;
  const char* entry_best;
};

class SuggestFormat : public ::testing::TestWithParam<SuggestCase> {};

// The margins are tuned on recordings and move when the models are refitted;
// the cases judge how entries combine, under margins of their own.
RateModels margins_of_the_cases() {
  RateModels tuning = built_in_rate_models();
  tuning.high_margin = 3;
  tuning.medium_margin = 1.5;
  return tuning;
}

TEST_P(SuggestFormat, CombinesEntries) {
  const SuggestCase& c = GetParam();
  const Suggestion s = suggest_format(c.entries, margins_of_the_cases());
  EXPECT_EQ(s.best ? s.best->digit() : '-', c.best);
  EXPECT_EQ(s.runner_up ? s.runner_up->digit() : '-', c.runner_up);
  EXPECT_EQ(confidence_name(s.confidence), std::string(confidence_name(c.confidence)));
  EXPECT_EQ(bests(s), c.entry_best);
}

INSTANTIATE_TEST_SUITE_P(
    Archives, SuggestFormat,
    ::testing::Values(
        SuggestCase{"NoEntries", {}, '-', '-', Confidence::low, ""},
        SuggestCase{"OnlySilence", {entry('0', 9000), entry('0', 100)}, '-', '-', Confidence::low, "--"},
        SuggestCase{"Unanimous",
                    {entry('4', 30000, 0.9, '1'), entry('4', 20000, 0.95, '1'), entry('4', 8000, 0.8, '1')},
                    '4',
                    '1',
                    Confidence::high,
                    "444"},
        // Silent entries neither vote nor lower the confidence.
        SuggestCase{"SilenceLeftOut",
                    {entry('0', 50000), entry('6', 20000, 0.9, '3')},
                    '6',
                    '3',
                    Confidence::high,
                    "-6"},
        // Each entry counts once: one long entry does not outweigh three short ones.
        SuggestCase{"EachEntryCountsOnce",
                    {entry('1', 100000, 0.9, '4'), entry('4', 10000, 0.9, '1'), entry('4', 10000, 0.9, '1'),
                     entry('4', 10000, 0.9, '1')},
                    '4',
                    '1',
                    Confidence::medium,
                    "1444"},
        // One entry in ten may differ and the archive still be "high".
        SuggestCase{"MinorityListed", ten_with_differing(1), '2', '5', Confidence::high, "2522222222"},
        SuggestCase{"TwoInTenDifferingIsMedium", ten_with_differing(2), '2', '5', Confidence::medium,
                    "2552222222"},
        // Entries that fit two formats about alike have no best fit of their own.
        SuggestCase{"EvenSplitIsLow",
                    {entry('3', 20000, 0.6, '6'), entry('6', 20000, 0.6, '3')},
                    '3',
                    '6',
                    Confidence::low,
                    "--"},
        SuggestCase{"UndecidedEntriesDoNotDisagree",
                    {entry('1', 30000, 0.8, '4'), entry('1', 20000, 0.55, '4'), entry('4', 20000, 0.6, '1')},
                    '1',
                    '4',
                    Confidence::medium,
                    "1--"},
        SuggestCase{"TooFewBytesIsLow", {entry('7', 3000, 0.99)}, '7', '1', Confidence::low, "7"},
        // The confidence comes from the sure shares; the best fits listed and
        // the best format from the shares.
        SuggestCase{"SureSharesSetTheConfidence",
                    {entry('4', 30000, 0.99, '1', 0.7)},
                    '4',
                    '1',
                    Confidence::medium,
                    "4"},
        SuggestCase{
            "DoubtLeavesNoSureBestFit", {entry('4', 30000, 0.99, '1', 0.6)}, '4', '1', Confidence::low, "4"}),
    velmext::testing::CaseName{});

TEST(SuggestFormatShares, AreTheMeanOfTheEntriesWithEvidence) {
  const std::vector<FormatScores> entries{entry('4', 3000, 1.0, '1'), entry('1', 1000, 1.0, '4'),
                                          entry('4', 500, 1.0, '1'), entry('0', 9000)};
  const Suggestion s = suggest_format(entries);
  EXPECT_DOUBLE_EQ(s.share[code('4').index()], 2.0 / 3);
  EXPECT_DOUBLE_EQ(s.share[code('1').index()], 1.0 / 3);
}

// A lone entry is said "high" from the built-in margin on and "medium" just
// below it.
TEST(SuggestFormatWords, FollowTheBuiltInMargins) {
  const double high = built_in_rate_models().high_margin;
  auto word_at = [](double margin) {
    const std::vector<FormatScores> one{entry('6', 20000, margin / (1 + margin), '3')};
    return std::string(confidence_name(suggest_format(one).confidence));
  };
  EXPECT_EQ(word_at(high * 1.01), "high");
  EXPECT_EQ(word_at(high * 0.99), "medium");
  EXPECT_EQ(word_at(1.9), "low");
}

// An archive is surer than its entries on average, by the root of their
// number up to two: two entries that each lead by high^(1/sqrt(2)) make
// "high" together, and a third or more add nothing.
TEST(SuggestFormatWords, EntriesTogetherAreSurerUpToTwo) {
  const double high = built_in_rate_models().high_margin;
  auto word_of = [](std::size_t count, double margin) {
    const std::vector<FormatScores> entries(count, entry('6', 20000, margin / (1 + margin), '3'));
    return std::string(confidence_name(suggest_format(entries).confidence));
  };
  for (const std::size_t count : {std::size_t{1}, std::size_t{2}, std::size_t{8}, std::size_t{16}}) {
    SCOPED_TRACE(count);
    const double each = std::pow(high, 1 / std::sqrt(static_cast<double>(std::min<std::size_t>(count, 2))));
    EXPECT_EQ(word_of(count, each * 1.01), "high");
    EXPECT_EQ(word_of(count, each * 0.99), "medium");
  }
  // A very sure entry and an undecided one: the mean of their log leads, a
  // root of two times surer.
  auto with_margin = [](double margin) { return entry('6', 20000, margin / (1 + margin), '3'); };
  const double both = std::pow(high, 2 / std::sqrt(2.0));
  const std::vector<FormatScores> sure{with_margin(both * 1.01), with_margin(1)};
  EXPECT_EQ(std::string(confidence_name(suggest_format(sure).confidence)), "high");
  const std::vector<FormatScores> less{with_margin(both * 0.99), with_margin(1)};
  EXPECT_EQ(std::string(confidence_name(suggest_format(less).confidence)), "medium");
}

}  // namespace
}  // namespace velmext::analysis
