// Outputs read back by readers that are not ours: libsndfile, and sox for a
// round trip of real audio through an archive.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "sox.hpp"
#include "temp_dir.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

struct SoundInfo {
  int channels = 0;
  int sample_rate = 0;
  int subtype = 0;
  sf_count_t frames = 0;
};

SoundInfo read_with_libsndfile(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    ADD_FAILURE() << "libsndfile cannot read " << path << ": " << sf_strerror(nullptr);
    return {};
  }
  sf_close(file);
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
  return {info.channels, info.samplerate, info.format & SF_FORMAT_SUBMASK, info.frames};
}

struct RowCase {
  const char* name;
  const char* option;
  int channels;
  int rate;
  int subtype;
  int block_align;
};

class ReadBackByLibsndfile : public ::testing::TestWithParam<RowCase> {};

TEST_P(ReadBackByLibsndfile, SeesTheRowsFormatAndFrameCount) {
  TempDir dir;
  const std::size_t data_size = 4 * 1001;
  dir.write("talk", ArchiveBuilder(3).add_entry(1, pattern_bytes(data_size)).add_entry(2, "").bytes());
  const Outcome run = run_tool({"talk", GetParam().option}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.out;
  const SoundInfo full = read_with_libsndfile(dir / "TALK_1.wav");
  EXPECT_EQ(full.channels, GetParam().channels);
  EXPECT_EQ(full.sample_rate, GetParam().rate);
  EXPECT_EQ(full.subtype, GetParam().subtype);
  EXPECT_EQ(full.frames, static_cast<sf_count_t>(data_size) / GetParam().block_align);
  EXPECT_EQ(read_with_libsndfile(dir / "TALK_2.wav").frames, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadBackByLibsndfile,
                         ::testing::Values(RowCase{"Option1", "/1", 1, 11025, SF_FORMAT_PCM_U8, 1},
                                           RowCase{"Option2", "/2", 2, 5500, SF_FORMAT_PCM_U8, 2},
                                           RowCase{"Option3", "/3", 1, 5500, SF_FORMAT_PCM_16, 2},
                                           RowCase{"Option4", "/4", 1, 22050, SF_FORMAT_PCM_U8, 1},
                                           RowCase{"Option5", "/5", 2, 11025, SF_FORMAT_PCM_U8, 2},
                                           RowCase{"Option6", "/6", 1, 11025, SF_FORMAT_PCM_16, 2},
                                           RowCase{"Option7", "/7", 2, 5500, SF_FORMAT_PCM_16, 4}),
                         CaseName{});

TEST(DemoArchive, ExtractsToFourPlayableSounds) {
  TempDir dir;
  dir.write("demo.velm", read_file(VELMEXT_DEMO_ARCHIVE));
  const Outcome run = run_tool({"demo.velm", "/4"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.out;
  for (int k = 1; k <= 4; ++k) {
    const SoundInfo sound = read_with_libsndfile(dir / ("DEMO.VELM_" + std::to_string(k) + ".wav"));
    EXPECT_EQ(sound.channels, 1);
    EXPECT_EQ(sound.sample_rate, 22050);
    EXPECT_GT(sound.frames, 10000);
  }
}

void sox(const std::string& arguments) {
  // No dither and a fixed seed: two runs give the same samples.
  ASSERT_EQ(std::system(("sox -R -D " + arguments + " 2>/dev/null").c_str()), 0) << arguments;
}

// Where the samples of a Creative Voice File begin, from its first block.
std::size_t voc_sample_offset(std::string_view voc) {
  const std::size_t first_block = u16_at(voc, 20);
  const auto type = static_cast<unsigned char>(voc[first_block]);
  // Block type 1: 4-byte block header, rate and codec bytes; type 9: 4 + 12.
  return first_block + (type == 9 ? 16 : 6);
}

TEST(SoxRoundTrip, RawAndVocSoundsComeOutUnchanged) {
  VELMEXT_REQUIRE_SOX();
  TempDir dir;
  const std::string tone = "-r 11025 -e unsigned -b 8 -c 1";
  const std::string synth = "synth 0.4 sine 300-900 vol 0.8";
  sox("-n " + tone + " -t raw " + (dir / "tone.raw").string() + " " + synth);
  sox("-n " + tone + " " + (dir / "tone.voc").string() + " " + synth);
  const std::string raw = dir.read("tone.raw");
  const std::string voc = dir.read("tone.voc");
  ASSERT_EQ(voc.substr(0, 19), "Creative Voice File");
  ASSERT_GT(raw.size(), 4000U);
  dir.write("speech", ArchiveBuilder(3).add_entry(1, raw).add_entry(2, voc).bytes());

  const Outcome run = run_tool({"speech", "/1"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.out;

  // The raw entry: the very same samples, as sox reads them back.
  sox((dir / "SPEECH_1.wav").string() + " -t raw " + (dir / "back.raw").string());
  EXPECT_EQ(dir.read("back.raw"), raw);
  EXPECT_EQ(read_with_libsndfile(dir / "SPEECH_1.wav").frames, static_cast<sf_count_t>(raw.size()));

  // The VOC entry: everything behind the 19-byte signature, so the sound
  // follows the rest of the VOC header and the first block header.
  const std::string voc_output = dir.read("SPEECH_2.wav");
  EXPECT_EQ(voc_output.substr(44), voc.substr(19));
  EXPECT_EQ(voc_output.substr(44 + voc_sample_offset(voc) - 19, raw.size()), raw);
}

}  // namespace
}  // namespace velmext::testing
