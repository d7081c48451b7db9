#include "analysis/rate_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <set>
#include <string>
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

// The trees read their inputs by place; the names say what each place holds,
// and a model fitted on another list must be told apart from the analysis's.
TEST(RateInputNames, NameEveryInputOnce) {
  const std::vector<std::string>& names = rate_input_names();
  ASSERT_EQ(names.size(), rate_inputs);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  for (const std::string& name : names) {
    EXPECT_FALSE(name.empty());
    // One word each: the model file separates them by white space.
    EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](char c) {
      return c == ' ' || c == '\t' || c == '\n';
    })) << name;
  }
}

// Each name stands beside the value it names.
TEST(RateInputNames, NameTheValuesInTheirPlaces) {
  RateFeatures f;
  f.pitch = 200.0 / 11025;
  f.voiced_share = 0.75;
  f.has_hiss = true;
  f.hiss_brightness = -1.5;
  const RateInputs in = rate_model_inputs(f, 11025, 7, -30);
  const std::vector<std::string>& names = rate_input_names();
  auto value = [&](const std::string& name) {
    const auto at = std::find(names.begin(), names.end(), name);
    EXPECT_NE(at, names.end()) << name;
    return at == names.end() ? std::nan("") : in[static_cast<std::size_t>(at - names.begin())];
  };
  EXPECT_DOUBLE_EQ(value("pitch_octaves"), 1.0);
  EXPECT_DOUBLE_EQ(value("has_pitch"), 1.0);
  EXPECT_DOUBLE_EQ(value("voiced_share"), 0.75);
  EXPECT_DOUBLE_EQ(value("rule_log_odds"), 0.7);
  EXPECT_DOUBLE_EQ(value("speech_fit"), -1.5);
  EXPECT_DOUBLE_EQ(value("hiss_brightness"), -1.5);
  EXPECT_DOUBLE_EQ(value("change_measured"), 0.0);
}

// The hash the model file and the built-in tables carry, as
// bench/rate_model.py computes it too: 64-bit FNV-1a over each name and a
// newline. A list in another order, or with a name changed, hashes apart.
TEST(RateInputNames, HashTheListInOrder) {
  EXPECT_EQ(input_list_hash(std::vector<std::string>{}), 0xcbf29ce484222325U);
  EXPECT_EQ(input_list_hash(std::vector<std::string>{"a"}), 0x089bdc07b544e7b2U);
  EXPECT_EQ(input_list_hash(std::vector<std::string>{"pitch", "has_pitch"}), 0xaffc6ec706f0d43cU);
  EXPECT_NE(input_list_hash(std::vector<std::string>{"has_pitch", "pitch"}),
            input_list_hash(std::vector<std::string>{"pitch", "has_pitch"}));
  EXPECT_NE(input_list_hash(std::vector<std::string>{"pitch", "has_pitches"}),
            input_list_hash(std::vector<std::string>{"pitch", "has_pitch"}));
}

// The built-in trees were fitted on the inputs the analysis computes, in the
// same order: when either list changes, the tables must be fitted anew.
TEST(RateModelTables, ReadTheInputsTheAnalysisComputes) {
  const RateModels& built_in = built_in_rate_models();
  EXPECT_EQ(built_in.input_names, rate_input_names());
  EXPECT_EQ(built_in.input_hash, input_list_hash(rate_input_names()));
}

}  // namespace
}  // namespace velmext::analysis
