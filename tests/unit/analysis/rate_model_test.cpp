#include "analysis/rate_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>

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

// The built-in tables are whole trees: every split reads an input that
// exists, and its children lie further on inside the model, so that every
// walk ends at a leaf.
TEST(RateModelTables, AreWellFormed) {
  for (const RateModel& m : built_in_rate_models().pair) {
    ASSERT_FALSE(m.roots.empty());
    for (std::size_t k = 0; k < m.nodes.size(); ++k) {
      const RateTreeNode& n = m.nodes[k];
      EXPECT_TRUE(std::isfinite(n.value));
      if (n.input < 0) continue;
      EXPECT_LT(static_cast<std::size_t>(n.input), rate_inputs);
      EXPECT_GT(n.below, k);
      EXPECT_GT(n.above, k);
      EXPECT_LT(n.below, m.nodes.size());
      EXPECT_LT(n.above, m.nodes.size());
    }
  }
  EXPECT_GT(built_in_rate_models().high_margin, built_in_rate_models().medium_margin);
}

}  // namespace
}  // namespace velmext::analysis
