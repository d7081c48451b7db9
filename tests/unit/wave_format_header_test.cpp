// Headers for any PCM format, as decoded sounds take them: the fields
// little-endian, and a RIFF size that counts the pad byte behind odd data.
#include <gtest/gtest.h>

#include <string>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "wave/wave_header.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

std::string text_of(const WaveHeader& header) {
  return {reinterpret_cast<const char*>(header.data()), header.size()};
}

struct FormatCase {
  const char* name;
  WaveFormat format;
  std::uint32_t data_size;
  std::uint32_t riff_size;
};

class WaveFormatHeader : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WaveFormatHeader, FieldsAsAnIndependentBuilderWritesThemAndTheRiffSizeCountsThePad) {
  const FormatCase& c = GetParam();
  const std::string header = text_of(build_wave_header(c.format, c.data_size));
  // Supplies every field from separate code, so a mistake in build_wave_header is not repeated in
  // the expected bytes.
  std::string expected = testing::expected_header(c.format.channels, static_cast<int>(c.format.rate),
                                                  c.format.bits, c.data_size);
  // Replaces bytes 4 to 7 with the table's RIFF size, lowest byte first: 4038 is 0x0FC6 and
  // becomes C6 0F 00 00.
  for (int i = 0; i < 4; ++i)
    expected[4 + static_cast<std::size_t>(i)] = static_cast<char>(c.riff_size >> (8 * i));
  EXPECT_EQ(header, expected);
  // Checks the table itself: 36 is the 44-byte header less the 8 bytes the RIFF size leaves out.
  // Mono8Odd gives 36 + 4001 + 1 = 4038.
  EXPECT_EQ(c.riff_size, 36 + c.data_size + wave_pad_size(c.data_size));
}

INSTANTIATE_TEST_SUITE_P(Formats, WaveFormatHeader,
                         ::testing::Values(FormatCase{"Mono8Even", {8000, 1, 8}, 4000, 4036},
                                           FormatCase{"Mono8Odd", {22222, 1, 8}, 4001, 4038},
                                           FormatCase{"Stereo16", {44100, 2, 16}, 8, 44},
                                           FormatCase{"Empty", {11025, 1, 16}, 0, 36},
                                           FormatCase{"ManyChannels", {8000, 255, 16}, 510, 546},
                                           FormatCase{"LargestEven", {8000, 1, 8}, 0xFFFFFFDA, 0xFFFFFFFE},
                                           FormatCase{"LargestOdd", {8000, 1, 8}, 0xFFFFFFD9, 0xFFFFFFFE}),
                         testing::CaseName{});

// The limit plus 36 is 0xFFFFFFFE. One byte more would be odd and need a pad byte, bringing the
// sum to 0x100000000, which no longer fits the 32-bit RIFF size.
TEST(WaveFormatHeader, LargestDataSizeLeavesRoomForTheRiffFields) {
  EXPECT_EQ(max_wave_data_size, 0xFFFFFFDAU);
  EXPECT_EQ(wave_pad_size(max_wave_data_size), 0U);
}

}  // namespace
}  // namespace velmext
