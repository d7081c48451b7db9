// The decoder against sox as an independent reader: Creative Voice Files
// made by sox or block by block here decode to the samples sox reads from
// them, and the WAV file built from the result reads back in sox with the
// same samples and format.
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

}  // namespace
}  // namespace velmext
