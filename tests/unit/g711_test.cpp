// The A-law and mu-law tables against sox's, and against values the G.711
// tables give.
#include "decode/g711.hpp"

#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"
#include "sox.hpp"
#include "temp_dir.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

struct LawCase {
  const char* name;
  const char* sox_encoding;
  const ExpansionTable* table;
  std::uint8_t code_of_zero;  // the code that expands to the smallest positive value (mu-law: 0)
  std::int16_t smallest;
  std::int16_t largest;  // of code 0x80
};

class G711 : public ::testing::TestWithParam<LawCase> {};

TEST_P(G711, NegativeCodesMirrorPositiveOnes) {
  const ExpansionTable& table = *GetParam().table;
  // A code and its partner with the top bit set differ in sign alone, so 128 steps cover the whole
  // table. In mu-law 0x7F and 0xFF both give 0.
  for (unsigned code = 0; code < 128; ++code) EXPECT_EQ(table[code], -table[code | 0x80U]) << code;
  EXPECT_EQ(table[GetParam().code_of_zero], GetParam().smallest);
  EXPECT_EQ(table[0x80], GetParam().largest);
}

TEST_P(G711, EveryCodeExpandsAsSoxExpandsIt) {
  VELMEXT_REQUIRE_SOX();
  testing::TempDir dir;
  std::string codes;
  // Code n stands at offset n, so sample n of the output is its expansion.
  for (unsigned code = 0; code < 256; ++code) codes += static_cast<char>(code);
  dir.write("codes.raw", codes);
  // Rate and channels are stated for the input only and carry over, so sox changes nothing but the
  // encoding.
  ASSERT_TRUE(testing::run_sox("-t raw -e " + std::string(GetParam().sox_encoding) + " -b 8 -r 8000 -c 1 " +
                               testing::shell_quoted((dir / "codes.raw").string()) +
                               " -t raw -e signed -b 16 " +
                               testing::shell_quoted((dir / "linear.raw").string())));
  const std::string linear = dir.read("linear.raw");
  // Two bytes for each of 256 codes; a shorter output would be read past its end below.
  ASSERT_EQ(linear.size(), 512U);
  for (unsigned code = 0; code < 256; ++code) {
    // Through unsigned char, as a plain char from 0x80 up can be negative and would spoil the high
    // byte.
    const auto low = static_cast<unsigned char>(linear[2 * code]);
    const auto high = static_cast<unsigned char>(linear[2 * code + 1]);
    // Low byte first: for mu-law code 0x80 the bytes 0x7C and 0x7D make 0x7D7C, 32124. The cast
    // turns values from 0x8000 up into negative samples.
    EXPECT_EQ((*GetParam().table)[code], static_cast<std::int16_t>(low | high << 8)) << "code " << code;
  }
}

INSTANTIATE_TEST_SUITE_P(Laws, G711,
                         ::testing::Values(LawCase{"ALaw", "a-law", &a_law_table, 0xD5, 8, 5504},
                                           LawCase{"MuLaw", "u-law", &mu_law_table, 0xFF, 0, 32124}),
                         testing::CaseName{});

}  // namespace
}  // namespace velmext
