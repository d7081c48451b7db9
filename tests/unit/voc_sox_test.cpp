// The decoder against sox as an independent reader: Creative Voice Files
// made by sox or block by block here decode to the samples sox reads from
// them, and the WAV file built from the result reads back in sox with the
// same samples and format. sox writes no ADPCM; it reads 4-bit and 2-bit
// Creative ADPCM, which is compared here too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"
#include "decode/voc_decoder.hpp"
#include "sox.hpp"
#include "temp_dir.hpp"
#include "voc_writer.hpp"
#include "wave/wave_header.hpp"

namespace velmext {
namespace {

using testing::TempDir;
using velmext::testing::PrintTo;

struct SoxCase {
  const char* name;
  std::string sox_format;  // sox makes the file in this format; when empty, `entry` is the file
  std::string entry;
  WaveFormat format;
  const char* raw_encoding;  // how sox writes the samples it reads
};

std::string every_code() {
  std::string codes;
  for (unsigned code = 0; code < 256; ++code) codes += static_cast<char>(code);
  return codes;
}

std::vector<SoxCase> sox_cases() {
  using testing::VocWriter;
  const char* const unsigned_8 = "-e unsigned -b 8";
  const char* const signed_16 = "-e signed -b 16";
  return {
      // An odd number of samples, so the WAV file takes a pad byte.
      {"SoxUnsignedMono", "-r 8000 -c 1 -e unsigned -b 8", "", {8000, 1, 8}, unsigned_8},
      {"SoxUnsignedMonoRoundedRate", "-r 22050 -c 1 -e unsigned -b 8", "", {22222, 1, 8}, unsigned_8},
      {"SoxUnsignedStereo", "-r 22050 -c 2 -e unsigned -b 8", "", {22050, 2, 8}, unsigned_8},
      {"SoxSignedMono", "-r 11025 -c 1 -e signed -b 16", "", {11025, 1, 16}, signed_16},
      {"SoxSignedStereo", "-r 44100 -c 2 -e signed -b 16", "", {44100, 2, 16}, signed_16},
      {"ALawEveryCode",
       "",
       VocWriter().new_sound(8000, 8, 1, 6, every_code()).terminator().bytes(),
       {8000, 1, 16},
       signed_16},
      {"MuLawEveryCode",
       "",
       VocWriter().new_sound(8000, 8, 1, 7, every_code()).terminator().bytes(),
       {8000, 1, 16},
       signed_16},
      {"RepeatedPartOnce",
       "",
       VocWriter()
           .sound(0x83, 0, "ab")
           .repeat_start(2)
           .continuation("cd")
           .repeat_end()
           .marker(3)
           .terminator()
           .bytes(),
       {8000, 1, 8},
       unsigned_8},
  };
}

class VocAgainstSox : public ::testing::TestWithParam<SoxCase> {};

TEST_P(VocAgainstSox, DecodedAsSoxReadsItAndReadBackFromTheWaveFile) {
  VELMEXT_REQUIRE_SOX();
  const SoxCase& c = GetParam();
  TempDir dir;
  std::string entry = c.entry;
  if (!c.sox_format.empty()) entry = testing::voc_made_by_sox(dir, c.sox_format, "synth 4001s sine 300-900");
  ASSERT_EQ(entry.substr(0, 19), "Creative Voice File");
  dir.write("entry.voc", entry);

  const VocSummary summary = summarize_voc(testing::byte_view(entry));
  ASSERT_EQ(summary.status, VocStatus::decoded);
  EXPECT_EQ(summary.format, c.format) << summary.format.rate << " Hz";
  EXPECT_FALSE(summary.mixed);
  const std::string data = testing::decoded_data(entry, summary);
  ASSERT_FALSE(data.empty());
  EXPECT_EQ(data, testing::raw_read_by_sox(dir, "entry.voc", c.raw_encoding));

  const WaveHeader header = build_wave_header(summary.format, static_cast<std::uint32_t>(data.size()));
  std::string wave(reinterpret_cast<const char*>(header.data()), header.size());
  wave += data + std::string(wave_pad_size(data.size()), '\0');
  dir.write("entry.wav", wave);
  EXPECT_EQ(testing::raw_read_by_sox(dir, "entry.wav", c.raw_encoding), data);
  EXPECT_EQ(testing::sox_info(dir, "entry.wav", "-r"), std::to_string(c.format.rate));
  EXPECT_EQ(testing::sox_info(dir, "entry.wav", "-c"), std::to_string(c.format.channels));
  EXPECT_EQ(testing::sox_info(dir, "entry.wav", "-b"), std::to_string(c.format.bits));
}

INSTANTIATE_TEST_SUITE_P(Files, VocAgainstSox, ::testing::ValuesIn(sox_cases()), testing::CaseName{});

// Codes from a fixed generator, so that every run has the same file.
std::string pseudo_random_codes(std::size_t count, std::uint32_t seed) {
  std::string codes;
  for (std::size_t i = 0; i < count; ++i) {
    seed = seed * 1664525U + 1013904223U;
    codes += static_cast<char>(seed >> 24);
  }
  return codes;
}

struct AdpcmSoxCase {
  const char* name;
  std::string entry;
};

std::vector<AdpcmSoxCase> adpcm_sox_cases() {
  using testing::VocWriter;
  // Up to the top and down to the bottom, then codes of every kind.
  const std::string climb = std::string(1, '\x80') + std::string(8, '\x77') + std::string(8, '\xFF');
  const std::string climb_2bit = std::string(1, '\x80') + std::string(8, '\x55') + std::string(8, '\xFF');
  return {
      {"FourBit", VocWriter().sound(0x83, 1, climb + pseudo_random_codes(3000, 1)).terminator().bytes()},
      {"FourBitContinued", VocWriter()
                               .sound(0xA6, 1, climb + pseudo_random_codes(700, 2))
                               .continuation(pseudo_random_codes(900, 3))
                               .bytes()},
      {"FourBitNewFormat",
       VocWriter().new_sound(22050, 4, 1, 1, climb + pseudo_random_codes(2000, 4)).terminator().bytes()},
      {"TwoBit", VocWriter().sound(0x83, 3, climb_2bit + pseudo_random_codes(3000, 5)).terminator().bytes()},
      {"TwoBitContinued", VocWriter()
                              .sound(0xA6, 3, climb_2bit + pseudo_random_codes(700, 6))
                              .continuation(pseudo_random_codes(900, 7))
                              .bytes()},
      {"TwoBitNewFormat",
       VocWriter().new_sound(11025, 2, 1, 3, climb_2bit + pseudo_random_codes(2000, 8)).terminator().bytes()},
  };
}

class AdpcmAgainstSox : public ::testing::TestWithParam<AdpcmSoxCase> {};

// sox keeps the state in 16 bits and stops it at 0x7FFF at the top, where
// the card stops at 255 (0x7F00 in 16 bits); from there its samples carry
// 0xFF in the low byte until the bottom clamp (0x8000, exact) takes it away
// again. So each of sox's samples is the card's, minus 128, times 256, plus
// 0 or 255: its high byte is the card's sample. The files above reach both
// clamps more than once.
TEST_P(AdpcmAgainstSox, DecodesToTheSamplesSoxReadsInEightBits) {
  VELMEXT_REQUIRE_SOX();
  const std::string& entry = GetParam().entry;
  TempDir dir;
  dir.write("entry.voc", entry);
  const VocSummary summary = summarize_voc(testing::byte_view(entry));
  ASSERT_EQ(summary.status, VocStatus::decoded);
  EXPECT_EQ(summary.format.bits, 8);
  EXPECT_EQ(summary.format.channels, 1);
  const std::string data = testing::decoded_data(entry, summary);
  const std::string sox = testing::raw_read_by_sox(dir, "entry.voc", "-e signed -b 16 -L");
  ASSERT_EQ(sox.size(), 2 * data.size());
  std::size_t top_offsets = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const int ours = static_cast<unsigned char>(data[i]);
    const auto low = static_cast<unsigned char>(sox[2 * i]);
    const auto high = static_cast<unsigned char>(sox[2 * i + 1]);
    ASSERT_EQ(high ^ 0x80, ours) << "sample " << i;
    ASSERT_TRUE(low == 0 || low == 0xFF) << "sample " << i;
    if (low == 0xFF) ++top_offsets;
  }
  EXPECT_GT(top_offsets, 0U) << "the top clamp was reached";
  // sox gives the rate unrounded (11111.1 Hz); the WAV header holds whole hertz.
  EXPECT_NEAR(std::stod(testing::sox_info(dir, "entry.voc", "-r")), summary.format.rate, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Files, AdpcmAgainstSox, ::testing::ValuesIn(adpcm_sox_cases()), testing::CaseName{});

}  // namespace
}  // namespace velmext
