#include "analysis/rate_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace velmext::analysis {
namespace {

// Two trees: the first splits on input 3 at 0.5 and then on input 5 at -1,
// the second is a single leaf.
RateModel two_trees() {
  RateModel m;
  m.bias = 0.25;
  m.nodes = {
      {3, 0.5, 1, 2}, {-1, -1.0, 0, 0}, {5, -1.0, 3, 4}, {-1, 2.0, 0, 0}, {-1, 4.0, 0, 0}, {-1, 0.5, 0, 0},
  };
  m.roots = {0, 5};
  return m;
}

struct WalkCase {
  double input3, input5, log_odds;
};

// A split sends inputs at or below its value one way and the rest the other;
// the leaves reached add up with the bias.
TEST(RateModelWalk, AddsTheLeavesReached) {
  const RateModel m = two_trees();
  for (const WalkCase& c : {WalkCase{0.0, 9.0, 0.25 - 1.0 + 0.5}, WalkCase{0.5, 9.0, 0.25 - 1.0 + 0.5},
                            WalkCase{0.6, -1.0, 0.25 + 2.0 + 0.5}, WalkCase{0.6, -0.9, 0.25 + 4.0 + 0.5}}) {
    RateInputs in{};
    in[3] = c.input3;
    in[5] = c.input5;
    EXPECT_DOUBLE_EQ(upper_rate_log_odds(m, in), c.log_odds) << c.input3 << " " << c.input5;
  }
}

TEST(RateModelWalk, StaysFiniteAndBounded) {
  RateModel m = two_trees();
  RateInputs in{};
  in[3] = std::numeric_limits<double>::quiet_NaN();  // a NaN goes above every split
  in[5] = 0;
  EXPECT_DOUBLE_EQ(upper_rate_log_odds(m, in), 0.25 + 4.0 + 0.5);
  m.bias = 1e9;
  EXPECT_DOUBLE_EQ(upper_rate_log_odds(m, in), 30);
  m.bias = std::numeric_limits<double>::infinity();
  EXPECT_DOUBLE_EQ(upper_rate_log_odds(m, in), 0);
}

// An ensemble of no trees: its log-odds are its bias.
RateModel leaning(double log_odds) { return RateModel{log_odds, {}, {}}; }

struct SpreadCase {
  const char* name;
  double whole;
  std::vector<double> halves;
  double sure;
};

// The whole trees' log-odds decide; their sure log-odds move toward even by
// twice the halves' standard deviation, but keep their sign and a tenth of
// their size; halves that agree, or none, leave them as they are.
TEST(SureRateLogOdds, GiveWayWhereTheHalvesDisagree) {
  RateModels tuning;
  tuning.spread = 2;
  tuning.least_log_odds = 0.1;
  const std::vector<SpreadCase> cases = {
      {"no halves", 6, {}, 6},
      {"halves agree", 6, {5, 5, 5, 5}, 6},
      {"deviation 1", 6, {4, 6, 4, 6}, 4},
      {"deviation 1, lower rate", -6, {-4, -6, -4, -6}, -4},
      {"deviation 5 keeps a tenth", 6, {0, 10, 0, 10}, 0.6},
      {"halves of the other sign", -6, {4, 6, 4, 6}, -4},
      {"undecided stays so", 0, {-9, 9}, 0},
  };
  for (const SpreadCase& c : cases) {
    RatePairModel pair{leaning(c.whole), {}};
    for (const double h : c.halves) pair.halves.push_back(leaning(h));
    const UpperRateOdds odds = upper_rate_odds(pair, tuning, RateInputs{});
    EXPECT_DOUBLE_EQ(odds.log_odds, c.whole) << c.name;
    EXPECT_DOUBLE_EQ(odds.sure_log_odds, c.sure) << c.name;
  }
}

// The built-in tables are whole trees: every split reads an input that
// exists, and its children lie further on inside the model, so that every
// walk ends at a leaf.
TEST(RateModelTables, AreWellFormed) {
  const RateModels& built_in = built_in_rate_models();
  for (const RatePairModel& pair : built_in.pair) {
    EXPECT_FALSE(pair.halves.empty());
    std::vector<const RateModel*> ensembles{&pair.whole};
    for (const RateModel& half : pair.halves) ensembles.push_back(&half);
    for (const RateModel* m : ensembles) {
      ASSERT_FALSE(m->roots.empty());
      for (std::size_t k = 0; k < m->nodes.size(); ++k) {
        const RateTreeNode& n = m->nodes[k];
        EXPECT_TRUE(std::isfinite(n.value));
        if (n.input < 0) continue;
        EXPECT_LT(static_cast<std::size_t>(n.input), rate_inputs);
        EXPECT_GT(n.below, k);
        EXPECT_GT(n.above, k);
        EXPECT_LT(n.below, m->nodes.size());
        EXPECT_LT(n.above, m->nodes.size());
      }
    }
  }
  EXPECT_GT(built_in.high_margin, built_in.medium_margin);
  EXPECT_GT(built_in.spread, 0);
  EXPECT_GT(built_in.least_log_odds, 0);
  EXPECT_LT(built_in.least_log_odds, 1);
}

}  // namespace
}  // namespace velmext::analysis
