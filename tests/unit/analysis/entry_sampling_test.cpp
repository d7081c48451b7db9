/*
 * Checks which parts of an entry are picked for sampling when only a limited number of blocks may
 * be read. Each case gives the sizes and the expected blocks as text, so a mismatch shows the
 * whole layout at once.
 */
#include "analysis/entry_sampling.hpp"

#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"

namespace velmext::analysis {
namespace {

using velmext::testing::PrintTo;

// Each block becomes offset+length and a space, so the expected strings end in a space too, and no
// blocks give an empty string.
std::string describe(const std::vector<Block>& blocks) {
  std::string out;
  for (const Block& b : blocks) out += std::to_string(b.offset) + "+" + std::to_string(b.length) + " ";
  return out;
}

struct SpreadCase {
  const char* name;
  std::size_t length, block, max_blocks, align;
  const char* blocks;
};

class SpreadBlocks : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(SpreadBlocks, CoverTheEntryWithinTheBudget) {
  const SpreadCase& c = GetParam();
  EXPECT_EQ(describe(spread_blocks(c.length, c.block, c.max_blocks, c.align)), c.blocks);
}

// An entry within block times max_blocks comes back as one block, even if longer than `block`. In
// "Aligned" the last start is 1003 - 100 = 903, aligned down to 900, and the middle one is half of
// 903, aligned down to 448.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpreadBlocks,
    ::testing::Values(SpreadCase{"Empty", 0, 100, 4, 4, ""},
                      SpreadCase{"ShortIsWhole", 250, 100, 4, 4, "0+250 "},
                      SpreadCase{"ExactBudgetIsWhole", 400, 100, 4, 4, "0+400 "},
                      // First block at the start, last one ending near the end, aligned down.
                      SpreadCase{"LongIsSpread", 1000, 100, 4, 4, "0+100 300+100 600+100 900+100 "},
                      SpreadCase{"Aligned", 1003, 100, 3, 4, "0+100 448+100 900+100 "},
                      SpreadCase{"OneBlock", 1000, 100, 1, 4, "0+100 "}),
    velmext::testing::CaseName{});

}  // namespace
}  // namespace velmext::analysis
