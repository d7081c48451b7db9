/*
 * Compares WAV headers built from an option code and a data size with known bytes, shown as hex
 * text so that a failure is readable. One full header is fixed first, then the format fields and
 * the size fields are varied separately. The last tests check the sample format table and the
 * accepted option characters.
 */
#include "wave/wave_header.hpp"

#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

// Covers the half-open range from `from` up to but not including `to`, so 22 and 36 give 14 bytes.
// Both must stay within the header.
std::string hex(const WaveHeader& header, std::size_t from = 0, std::size_t to = wave_header_size) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    if (!out.empty()) out += ' ';
    const auto b = std::to_integer<unsigned>(header[i]);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Dereferences without a check, so only '1' to '7' may be passed.
OptionCode code(char c) { return *OptionCode::from_char(c); }

TEST(WaveHeader, Option1With1000BytesIsTheKnownHeader) {
  EXPECT_EQ(hex(build_wave_header(code('1'), 1000)),
            "52 49 46 46 0C 04 00 00 57 41 56 45 66 6D 74 20 10 00 00 00 01 00 01 00 11 2B 00 00 "
            "11 2B 00 00 01 00 08 00 64 61 74 61 E8 03 00 00");
}

// The 14 bytes hold channels, rate, byte rate, block align and bits. For option 7 the rate 7C 15
// is 5500, and 5500 * 4 = 22000 is F0 55.
struct RowCase {
  const char* name;
  char option;
  const char* bytes_22_to_35;
};

class WaveHeaderRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(WaveHeaderRow, FormatFieldsComeFromTheRow) {
  const WaveHeader header = build_wave_header(code(GetParam().option), 1000);
  EXPECT_EQ(hex(header, 22, 36), GetParam().bytes_22_to_35);
  // Everything else is the same in every header of that data size.
  const WaveHeader reference = build_wave_header(code('1'), 1000);
  EXPECT_EQ(hex(header, 0, 22), hex(reference, 0, 22));
  EXPECT_EQ(hex(header, 36), hex(reference, 36));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WaveHeaderRow,
    ::testing::Values(RowCase{"Option1", '1', "01 00 11 2B 00 00 11 2B 00 00 01 00 08 00"},
                      RowCase{"Option2", '2', "02 00 7C 15 00 00 F8 2A 00 00 02 00 08 00"},
                      RowCase{"Option3", '3', "01 00 7C 15 00 00 F8 2A 00 00 02 00 10 00"},
                      RowCase{"Option4", '4', "01 00 22 56 00 00 22 56 00 00 01 00 08 00"},
                      RowCase{"Option5", '5', "02 00 11 2B 00 00 22 56 00 00 02 00 08 00"},
                      RowCase{"Option6", '6', "01 00 11 2B 00 00 22 56 00 00 02 00 10 00"},
                      RowCase{"Option7", '7', "02 00 7C 15 00 00 F0 55 00 00 04 00 10 00"}),
    velmext::testing::CaseName{});

struct SizeCase {
  const char* name;
  std::uint32_t data_size;
  const char* riff_size;
  const char* data_chunk_size;
};

class WaveHeaderSize : public ::testing::TestWithParam<SizeCase> {};

// The RIFF size here is the data size plus 36 even for odd data: 1001 gives 1037, or 0D 04, with
// no pad byte counted.
TEST_P(WaveHeaderSize, SizesAreLittleEndianWithoutPadding) {
  const WaveHeader header = build_wave_header(code('4'), GetParam().data_size);
  EXPECT_EQ(hex(header, 4, 8), GetParam().riff_size);
  EXPECT_EQ(hex(header, 40, 44), GetParam().data_chunk_size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WaveHeaderSize,
                         ::testing::Values(SizeCase{"Zero", 0, "24 00 00 00", "00 00 00 00"},
                                           SizeCase{"Odd", 1001, "0D 04 00 00", "E9 03 00 00"},
                                           SizeCase{"Largest", 16777215, "23 00 00 01", "FF FF FF 00"}),
                         velmext::testing::CaseName{});

// Both fields are stored in the table though they follow from others, so an edited row must keep
// them in step: 2 channels of 16 bits need a block align of 4.
TEST(SampleFormats, RatesAndAlignmentAgree) {
  for (const SampleFormat& row : sample_formats) {
    EXPECT_EQ(row.block_align, row.channels * row.bits_per_sample / 8) << row.option_code;
    EXPECT_EQ(row.byte_rate, row.sample_rate * row.block_align) << row.option_code;
  }
}

// Tries all 256 byte values, including those that turn negative where char is signed.
TEST(OptionCodes, OnlyOneToSevenExist) {
  for (int c = 0; c < 256; ++c) {
    EXPECT_EQ(OptionCode::from_char(static_cast<char>(c)).has_value(), c >= '1' && c <= '7') << c;
  }
}

}  // namespace
}  // namespace velmext
