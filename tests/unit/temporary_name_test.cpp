// The name an output has while it is written.
#include <gtest/gtest.h>

#include <climits>

#include "case_name.hpp"
#include "platform/posix/output_file.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

struct NameCase {
  const char* name;
  std::string final_path;
  std::string temporary;
};

class TemporaryName : public ::testing::TestWithParam<NameCase> {};

// The directory part is left alone. The last component gets a leading dot, which hides it, and a
// suffix made of the two numbers, here 4711 and 3.
TEST_P(TemporaryName, IsHiddenBesideTheOutput) {
  EXPECT_EQ(temporary_name(GetParam().final_path, 4711, 3), GetParam().temporary);
}

const std::string longest(NAME_MAX, 'n');
// What the numbers 4711 and 3 produce: 19 characters. Where NAME_MAX is 255, the longest name
// therefore keeps 255 - 1 - 19 = 235 of its own characters, the 1 being the leading dot.
const std::string suffix = ".velmext-4711-3.tmp";

INSTANTIATE_TEST_SUITE_P(Paths, TemporaryName,
                         ::testing::Values(NameCase{"Plain", "TALK_1.wav", ".TALK_1.wav.velmext-4711-3.tmp"},
                                           NameCase{"InADirectory", "snds/a/TALK_12.wav",
                                                    "snds/a/.TALK_12.wav.velmext-4711-3.tmp"},
                                           NameCase{"LongestNameIsCutToFit", "d/" + longest,
                                                    "d/." + longest.substr(0, NAME_MAX - 1 - suffix.size()) +
                                                        suffix}),
                         velmext::testing::CaseName{});

// The largest 32-bit signed and unsigned values give the suffix ten digits for each number, 34
// characters in all. The room must come out of the output's name: the ending is checked because
// cutting the finished string at NAME_MAX would lose ".tmp".
TEST(TemporaryName, FitsOneNameWhateverTheNumbers) {
  const std::string name = temporary_name(std::string(NAME_MAX, 'n'), 2147483647, 4294967295U);
  EXPECT_EQ(name.size(), static_cast<std::size_t>(NAME_MAX));
  EXPECT_EQ(name.substr(name.size() - 4), ".tmp");
}

}  // namespace
}  // namespace velmext
