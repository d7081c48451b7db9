// --decode through the built tool: Creative Voice File entries come out as
// the sound their blocks describe, as sox and libsndfile read it; entries
// it cannot decode, and every run without --decode, come out exactly as the
// stored-bytes rule gives them.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive_builder.hpp"
#include "archive_model.hpp"
#include "case_name.hpp"
#include "plain_adpcm.hpp"
#include "process.hpp"
#include "sox.hpp"
#include "temp_dir.hpp"
#include "voc_writer.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;
using namespace std::string_literals;

const std::string signature = "Creative Voice File";

// What a run without --decode writes for entry k under menu option
// `option`, as the archive model gives it.
std::string stored_output(const std::string& archive, int k, int option) {
  return expected_header_for_option(option, model_data_size(archive, k)) +
         model_output(archive, k, 1, 11025, 8).substr(44);
}

int entries_of(const std::string& archive) { return static_cast<unsigned char>(archive[20]) - 1; }

std::string output_name(int k) { return "TALK_" + std::to_string(k) + ".wav"; }

struct SoundRead {
  int channels = 0;
  int rate = 0;
  int subtype = 0;
  std::vector<short> samples;  // as libsndfile scales them to 16 bits
};

SoundRead read_with_libsndfile(const std::filesystem::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    ADD_FAILURE() << "libsndfile cannot read " << path << ": " << sf_strerror(nullptr);
    return {};
  }
  SoundRead sound{info.channels, info.samplerate, info.format & SF_FORMAT_SUBMASK, {}};
  sound.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  EXPECT_EQ(sf_readf_short(file, sound.samples.data(), info.frames), info.frames);
  sf_close(file);
  return sound;
}

std::vector<short> as_samples(const std::string& little_endian_16) {
  std::vector<short> samples;
  for (std::size_t at = 0; at + 1 < little_endian_16.size(); at += 2)
    samples.push_back(static_cast<short>(u16_at(little_endian_16, at)));
  return samples;
}

// --- Files sox made, against what sox reads from them -----------------------

struct SoxCase {
  const char* name;
  int rate;
  int channels;
  const char* encoding;  // sox's -e
  int written_bits;      // the width of the decoded WAV
  // A-law and mu-law: sox cannot put them into a Creative Voice File, so it
  // makes the codes and a type 9 block of this codec holds them.
  std::optional<std::uint16_t> codec;
};

std::vector<SoxCase> sox_cases() {
  return {
      {"Unsigned8BitMono8000", 8000, 1, "unsigned", 8, {}},
      {"Unsigned8BitMono11025", 11025, 1, "unsigned", 8, {}},
      {"Unsigned8BitStereo22050", 22050, 2, "unsigned", 8, {}},
      {"Unsigned8BitStereo44100", 44100, 2, "unsigned", 8, {}},
      {"Signed16BitMono11025", 11025, 1, "signed", 16, {}},
      {"Signed16BitStereo22050", 22050, 2, "signed", 16, {}},
      {"Signed16BitMono44100", 44100, 1, "signed", 16, {}},
      {"ALawMono8000", 8000, 1, "a-law", 16, 6},
      {"ALawStereo22050", 22050, 2, "a-law", 16, 6},
      {"MuLawMono11025", 11025, 1, "mu-law", 16, 7},
      {"MuLawStereo44100", 44100, 2, "mu-law", 16, 7},
  };
}

// The file sox makes, named made.voc in `dir`: 2001 frames of a sweep, a
// different one in each channel, so that 8-bit mono takes a pad byte.
std::string made_voc(const TempDir& dir, const SoxCase& c) {
  const std::string stored_bits = c.written_bits == 16 && !c.codec ? "16" : "8";
  const std::string format = "-r " + std::to_string(c.rate) + " -c " + std::to_string(c.channels) + " -e " +
                             c.encoding + " -b " + stored_bits;
  const std::string sound = "synth 2001s sine 300-900 sine 1200-200 vol 0.9";
  if (!c.codec) return voc_made_by_sox(dir, format, sound);
  if (!run_sox("-n " + format + " -t raw " + shell_quoted((dir / "codes.raw").string()) + " " + sound))
    return {};
  const std::string voc =
      VocWriter()
          .new_sound(static_cast<std::uint32_t>(c.rate), 8, static_cast<std::uint8_t>(c.channels), *c.codec,
                     dir.read("codes.raw"))
          .terminator()
          .bytes();
  dir.write("made.voc", voc);
  return voc;
}

class SoxMadeVoc : public ::testing::TestWithParam<SoxCase> {};

TEST_P(SoxMadeVoc, DecodesToTheSamplesAndFormatSoxReads) {
  VELMEXT_REQUIRE_SOX();
  const SoxCase& c = GetParam();
  TempDir dir;
  const std::string voc = made_voc(dir, c);
  ASSERT_EQ(voc.substr(0, 19), signature);
  dir.write("talk", ArchiveBuilder(2).add_entry(1, voc).bytes());
  const Outcome run = run_tool({"--decode", "talk", "/4"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;

  const std::string native = c.written_bits == 8 ? "-e unsigned -b 8" : "-e signed -b 16";
  const std::string expected = raw_read_by_sox(dir, "made.voc", native);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(raw_read_by_sox(dir, "TALK_1.wav", native), expected);

  const double rate = std::stod(sox_info(dir, "made.voc", "-r"));
  EXPECT_NEAR(std::stod(sox_info(dir, "TALK_1.wav", "-r")), rate, 1.0);
  EXPECT_EQ(sox_info(dir, "TALK_1.wav", "-c"), std::to_string(c.channels));
  EXPECT_EQ(sox_info(dir, "made.voc", "-c"), std::to_string(c.channels));
  EXPECT_EQ(sox_info(dir, "TALK_1.wav", "-b"), std::to_string(c.written_bits));

  const SoundRead sound = read_with_libsndfile(dir / "TALK_1.wav");
  EXPECT_EQ(sound.channels, c.channels);
  EXPECT_NEAR(sound.rate, rate, 1.0);
  EXPECT_EQ(sound.subtype, c.written_bits == 8 ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_16);
  EXPECT_EQ(sound.samples, as_samples(raw_read_by_sox(dir, "made.voc", "-e signed -b 16")));
}

INSTANTIATE_TEST_SUITE_P(Files, SoxMadeVoc, ::testing::ValuesIn(sox_cases()), CaseName{});

// --- Block by block ---------------------------------------------------------

struct BlockCase {
  const char* name;
  std::string entry;
  // What --decode writes; nothing when it leaves the entry as stored.
  std::optional<std::string> decoded;
};

std::vector<BlockCase> block_cases() {
  using W = VocWriter;
  return {
      {"Silence", W().sound(0x83, 0, "ab").silence(4, 0x83).terminator().bytes(),
       expected_wave(1, 8000, 8, "ab" + std::string(5, '\x80'))},
      // Two frames at 8000 Hz last as long as 5.5 at 22050: 6 frames are written.
      {"SilenceIn16BitStereo", W().new_sound(22050, 16, 2, 4, "abcd").silence(1, 0x83).terminator().bytes(),
       expected_wave(2, 22050, 16, "abcd" + std::string(24, '\0'))},
      {"SilenceAheadOfTheSound", W().silence(2, 0x83).sound(0x83, 0, "xy").terminator().bytes(),
       expected_wave(1, 8000, 8, "\x80\x80\x80xy")},
      {"Continuation", W().sound(0x83, 0, "ab").continuation("cde").terminator().bytes(),
       expected_wave(1, 8000, 8, "abcde")},
      {"ContinuationOf16BitSamples", W().new_sound(11025, 16, 1, 4, "ab").continuation("cdef").bytes(),
       expected_wave(1, 11025, 16, "abcdef")},
      {"Marker", W().sound(0x83, 0, "ab").marker(7).continuation("cd").terminator().bytes(),
       expected_wave(1, 8000, 8, "abcd")},
      {"RepeatedPartWrittenOnce",
       W().sound(0x83, 0, "ab").repeat_start(3).continuation("cd").repeat_end().continuation("ef").bytes(),
       expected_wave(1, 8000, 8, "abcdef")},
      {"Text", W().text("a spoken line").sound(0x83, 0, "ab").text("more").terminator().bytes(),
       expected_wave(1, 8000, 8, "ab")},
      {"ExtendedStereo", W().extended(65536 - 5805, 0, 1).sound(0, 0, "abcd").terminator().bytes(),
       expected_wave(2, 22050, 8, "abcd")},
      // The sound block's own 8000 Hz and ADPCM codec byte count for nothing.
      {"ExtendedOverridesTheSoundBlock", W().extended(65536 - 23220, 0, 0).sound(0x83, 1, "abc").bytes(),
       expected_wave(1, 11025, 8, "abc")},
      {"NewFormat8Bit", W().new_sound(11025, 8, 1, 0, "abc").terminator().bytes(),
       expected_wave(1, 11025, 8, "abc")},
      {"NewFormat16BitStereo", W().new_sound(44100, 16, 2, 4, "abcdefgh").terminator().bytes(),
       expected_wave(2, 44100, 16, "abcdefgh")},
      // G.711: A-law 0x55 and 0xD5 are -8 and +8.
      {"NewFormatALaw", W().new_sound(8000, 8, 1, 6, "\x55\xd5").terminator().bytes(),
       expected_wave(1, 8000, 16, "\xf8\xff\x08\x00"s)},
      // mu-law 0x00 and 0x80 are -32124 and +32124, 0xFF and 0x7F both 0.
      {"NewFormatMuLawStereo", W().new_sound(8000, 8, 2, 7, "\x00\x80\xff\x7f"s).terminator().bytes(),
       expected_wave(2, 8000, 16, "\x84\x82\x7c\x7d\x00\x00\x00\x00"s)},
      // The header states the first block's format; the rest is written as decoded.
      {"MixedFormats", W().sound(0x83, 0, "ab").new_sound(44100, 16, 2, 4, "wxyz").terminator().bytes(),
       expected_wave(1, 8000, 8, "abwxyz")},
      {"BlockPastTheEntrysEnd", W().block(1, "\x83\x00"s + "abcde", 1000).bytes(),
       expected_wave(1, 8000, 8, "abcde")},
      {"TerminatorEndsTheSound", W().sound(0x83, 0, "ab").terminator().sound(0x83, 0, "zz").bytes(),
       expected_wave(1, 8000, 8, "ab")},
      {"DamagedEndOfTextByte", VocWriter(0x1B, 26).sound(0x83, 0, "ab").terminator().bytes(), {}},
      {"FirstBlockPastTheEntry", VocWriter(0x1A, 5000).sound(0x83, 0, "ab").terminator().bytes(), {}},
      {"FirstBlockInsideTheHeader", VocWriter(0x1A, 21).sound(0x83, 0, "ab").terminator().bytes(), {}},
      {"SignatureOnly", signature, {}},
      // Creative ADPCM: the reference byte 'a', then 2, 3 or 4 samples a byte.
      {"Adpcm4Bit", W().sound(0x83, 1, "abcd").terminator().bytes(),
       expected_wave(1, 8000, 8, "\x61\x67\x6c\x79\x87\xa1\xc5")},
      {"Adpcm3Bit", W().sound(0x83, 2, "abcd").terminator().bytes(),
       expected_wave(1, 8000, 8, "\x61\x64\x65\x65\x68\x69\x68\x6b\x6e\x6f")},
      {"Adpcm2Bit", W().sound(0x83, 3, "abcd").terminator().bytes(),
       expected_wave(1, 8000, 8, "\x61\x62\x61\x61\x61\x62\x61\x61\x60\x63\x61\x64\x66")},
      {"Adpcm4BitNewFormat", W().new_sound(11025, 4, 1, 1, "abcd").terminator().bytes(),
       expected_wave(1, 11025, 8, "\x61\x67\x6c\x79\x87\xa1\xc5")},
      {"Adpcm16Bit", W().new_sound(8000, 4, 1, 0x200, "abcd").terminator().bytes(), {}},
      {"AdpcmInStereo", W().extended(65536 - 5805, 1, 1).sound(0, 0, "abcd").terminator().bytes(), {}},
      {"AdpcmBehindPcm", W().sound(0x83, 0, "ab").sound(0x83, 1, "cd").terminator().bytes(),
       expected_wave(1, 8000, 8, "ab\x63\x69\x72")},
      // More silence than any entry may add (2 x 10.2 MB here) is left as stored.
      {"SilenceTooLong",
       W().new_sound(8000, 16, 255, 4, "").silence(19999, 0x83).silence(19999, 0x83).terminator().bytes(),
       {}},
      {"NoSoundBlock", W().text("nothing said").marker(1).terminator().bytes(), {}},
      {"WidthItsCodecHasNot", W().new_sound(8000, 16, 1, 0, "ab").terminator().bytes(), {}},
  };
}

class Blocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Blocks, DecodeToTheirSoundOrStayAsStored) {
  const BlockCase& c = GetParam();
  TempDir dir;
  const std::string archive = ArchiveBuilder(3).add_entry(1, c.entry).add_entry(2, "raw bytes").bytes();
  for (const char* sub : {"plain", "decoded"}) {
    std::filesystem::create_directory(dir / sub);
    write_file(dir / sub / "talk", archive);
  }
  const Outcome plain = run_tool({"talk", "/4"}, dir / "plain");
  const Outcome decoded = run_tool({"--decode", "talk", "/4"}, dir / "decoded");
  ASSERT_EQ(plain.exit_status, 0) << plain.out;
  ASSERT_EQ(decoded.exit_status, 0) << decoded.out;
  EXPECT_EQ(decoded.out, plain.out);

  const std::string stored = stored_output(archive, 1, 4);
  EXPECT_EQ(read_file(dir / "plain" / "TALK_1.wav"), stored);
  EXPECT_EQ(read_file(dir / "decoded" / "TALK_1.wav"), c.decoded.value_or(stored));
  EXPECT_EQ(read_file(dir / "decoded" / "TALK_2.wav"), stored_output(archive, 2, 4));
  if (c.decoded) {
    const SoundRead sound = read_with_libsndfile(dir / "decoded" / "TALK_1.wav");
    const std::size_t sample_size = u16_at(*c.decoded, 34) / 8U;
    const std::uint32_t data_size = u16_at(*c.decoded, 40) | std::uint32_t{u16_at(*c.decoded, 42)} << 16;
    EXPECT_EQ(sound.samples.size() * sample_size, data_size) << "samples libsndfile reads";
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, Blocks, ::testing::ValuesIn(block_cases()), CaseName{});

TEST(Decode, EntryPastTheArchivesEndDecodesWhatTheFileHolds) {
  TempDir dir;
  // The sound block states 100 samples; the archive ends after 10 of them.
  const std::string held = VocWriter().block(1, "\x83\x00"s + "0123456789", 102).bytes();
  ArchiveBuilder archive(2);
  archive.append(held);
  archive.set_record(1, archive.size() - static_cast<std::uint32_t>(held.size()),
                     static_cast<std::uint32_t>(held.size()) + 92);
  dir.write("talk", archive.bytes());
  const Outcome run = run_tool({"--decode", "talk", "/4"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.out;
  EXPECT_EQ(dir.read("TALK_1.wav"), expected_wave(1, 8000, 8, "0123456789"));
}

// A few kilobytes of 2-bit ADPCM entries whose blocks run 16 MiB past the
// archive's end: zeros there would decode to 64 MiB an entry. Each is
// decoded up to the end, as an entry that ends there is, and says so.
TEST(Decode, AdpcmBlocksPastTheArchivesEndAreCutThere) {
  constexpr std::uint32_t length = 0xFFFFFF;
  const std::string codes = pattern_bytes(3000, 5);
  const std::string head = VocWriter().block(1, "\x83\x03"s + codes, length - 30).bytes();
  ArchiveBuilder archive(4);
  archive.add_entry(1, "raw");
  archive.append(head);
  const std::uint32_t start = archive.size() - static_cast<std::uint32_t>(head.size());
  archive.set_record(2, start, length);
  archive.set_record(3, start, static_cast<std::uint32_t>(head.size()));  // ends where the archive does
  TempDir dir;
  dir.write("talk", archive.bytes());

  const Outcome listed = run_tool({"--list", "--decode", "talk"}, dir.path());
  ASSERT_EQ(listed.exit_status, 0) << listed.err;
  EXPECT_NE(listed.out.find("voc 8000Hz 2bit 1ch adpcm2 (cut at the end of the archive)"), std::string::npos)
      << listed.out;
  // The reference byte, four samples from each other byte, and a pad byte.
  const std::uint64_t decoded = 44 + 1 + (codes.size() - 1) * 4 + 1;
  ASSERT_LE(decoded, 44 + 4 * head.size());
  const std::uint64_t total = 44 + 3 + 2 * decoded;
  EXPECT_NE(listed.out.find("total: 3 entries, " + std::to_string(total) + " bytes to write"),
            std::string::npos)
      << listed.out;
  // Only the entry that runs past the end is cut.
  EXPECT_EQ(listed.out.find("adpcm2 (cut"), listed.out.rfind("adpcm2 (cut")) << listed.out;

  const Outcome run = run_tool({"--decode", "talk", "/4"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(std::filesystem::file_size(dir / "TALK_2.wav"), decoded);
  EXPECT_EQ(dir.read("TALK_2.wav"), dir.read("TALK_3.wav"));
  const SoundRead sound = read_with_libsndfile(dir / "TALK_2.wav");
  EXPECT_EQ(sound.samples.size(), decoded - 45);
}

// An entry far larger than what the tool reads of it at a time, its blocks
// and their continuations of every size lying across any such stretch:
// ADPCM decodes to the samples of the plain rules, PCM to its bytes.
TEST(Decode, LongEntryIsDecodedWhateverItsBlocksSizes) {
  const std::string stream = pattern_bytes(300000, 21);
  const std::vector<std::size_t> sizes{70001, 1, 3, 65536, 999, 12, 98304};
  VocWriter voc;
  std::size_t at = 0;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const std::string part = stream.substr(at, sizes[k]);
    if (k == 0) {
      voc.sound(0x83, 1, part);
    } else {
      voc.continuation(part);
    }
    at += sizes[k];
  }
  const std::string pcm = pattern_bytes(150001, 22);
  voc.sound(0x83, 0, pcm.substr(0, 80000)).continuation(pcm.substr(80000)).terminator();
  TempDir dir;
  dir.write("talk", ArchiveBuilder(2).add_entry(1, voc.bytes()).bytes());
  const Outcome run = run_tool({"--decode", "talk", "/4"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string expected = plain_adpcm_stream(1, stream.substr(0, at)) + pcm;
  EXPECT_EQ(dir.read("TALK_1.wav"), expected_wave(1, 8000, 8, expected));
  EXPECT_EQ(read_with_libsndfile(dir / "TALK_1.wav").samples.size(), expected.size());
}

// A few kilobytes that ask for a terabyte: every record points at one entry
// of 1200 silence blocks, each 65536 frames of 255 channels of 16 bits.
TEST(Decode, SilenceBeyondTheBoundIsWrittenAsStored) {
  VocWriter voc;
  voc.new_sound(8000, 16, 255, 4, "");
  for (int i = 0; i < 1200; ++i) voc.silence(0xFFFF, 0x83);
  const std::string entry = voc.terminator().bytes();
  ArchiveBuilder archive(255);  // 254 records
  archive.add_entry(1, entry);
  for (int k = 2; k <= 254; ++k)
    archive.set_record(k, archive.size() - static_cast<std::uint32_t>(entry.size()),
                       static_cast<std::uint32_t>(entry.size()));
  TempDir dir;
  dir.write("talk", archive.bytes());
  const Outcome listed = run_tool({"--list", "--decode", "talk"}, dir.path());
  ASSERT_EQ(listed.exit_status, 0) << listed.err;
  const std::uint64_t stored_size = 44 + entry.size() - 19;
  EXPECT_NE(listed.out.find("(silence too long)"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("total: 254 entries, " + std::to_string(254 * stored_size) + " bytes to write"),
            std::string::npos)
      << listed.out;

  const Outcome run = run_tool({"--decode", "talk", "/1"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string stored = stored_output(archive.bytes(), 1, 1);
  for (const int k : {1, 254}) EXPECT_EQ(dir.read(output_name(k)), stored) << k;
}

// --- What --list says of them -----------------------------------------------

// A raw entry, then Creative Voice Files: decoded, mixed, left as stored for
// their codec (first or behind a decoded block), A-law, a damaged one, one of
// silence alone, 4-bit ADPCM, one with more silence than an entry may add,
// and silence at twice the sound's rate.
std::string listed_archive() {
  const std::vector<std::string> entries{
      pattern_bytes(22050, 1),
      VocWriter().sound(0x83, 0, pattern_bytes(8000, 2)).silence(3999, 0x83).terminator().bytes(),
      VocWriter()
          .sound(0x83, 0, pattern_bytes(4000, 3))
          .new_sound(22050, 16, 2, 4, pattern_bytes(8820, 4))
          .bytes(),
      VocWriter().sound(0x83, 5, pattern_bytes(400, 5)).terminator().bytes(),
      VocWriter().sound(0x83, 0, pattern_bytes(400, 6)).sound(0x83, 9, pattern_bytes(400, 7)).bytes(),
      VocWriter().new_sound(22050, 4, 1, 0x200, pattern_bytes(400, 8)).bytes(),
      VocWriter().new_sound(8000, 8, 1, 6, pattern_bytes(4000, 9)).terminator().bytes(),
      VocWriter(0x1B, 26).sound(0x83, 0, pattern_bytes(10, 10)).bytes(),
      VocWriter().silence(7999, 0x83).terminator().bytes(),
      VocWriter().sound(0x83, 1, pattern_bytes(400, 11)).terminator().bytes(),
      VocWriter().new_sound(8000, 16, 255, 4, "").silence(19999, 0x83).silence(19999, 0x83).bytes(),
      VocWriter().sound(156, 0, pattern_bytes(1000, 12)).silence(99, 206).terminator().bytes(),
  };
  ArchiveBuilder archive(static_cast<int>(entries.size()) + 1);
  for (std::size_t i = 0; i < entries.size(); ++i) archive.add_entry(static_cast<int>(i) + 1, entries[i]);
  return archive.bytes();
}

// A listing line: the columns up to seconds as given, then the kind cell
// padded to the widest one in the listing below, and the name.
std::string line(std::string_view first_columns, std::string_view kind, std::string_view name) {
  constexpr std::size_t kind_width = 58;
  return std::string(first_columns) + std::string(kind) + std::string(kind_width + 2 - kind.size(), ' ') +
         std::string(name) + "\n";
}

TEST(DecodeListing, GivesDecodedDurationsAndSaysWhatStaysAsStored) {
  TempDir dir;
  dir.write("talk", listed_archive());
  const std::string rows =
      line("entry  output       start  length  past_end  seconds  ", "kind", "name") +
      line("    1  TALK_1.wav     416   22050         0        -  ", "raw", "-") +
      line("    2  TALK_2.wav   22466    8040         0    1.500  ", "voc 8000Hz 8bit 1ch pcm", "-") +
      line("    3  TALK_3.wav   30506   12868         0    0.600  ", "voc 8000Hz 8bit 1ch pcm mixed", "-") +
      line("    4  TALK_4.wav   43374     433         0        -  ",
           "voc 8000Hz 8bit 1ch codec5 (unsupported codec codec5)", "-") +
      line("    5  TALK_5.wav   43807     838         0        -  ",
           "voc 8000Hz 8bit 1ch pcm (unsupported codec codec9)", "-") +
      line("    6  TALK_6.wav   44645     442         0        -  ",
           "voc 22050Hz 4bit 1ch codec512 (unsupported codec codec512)", "-") +
      line("    7  TALK_7.wav   45087    4043         0    0.500  ", "voc 8000Hz 8bit 1ch alaw", "-") +
      line("    8  TALK_8.wav   49130      42         0        -  ", "voc? (damaged header)", "-") +
      line("    9  TALK_9.wav   49172      34         0    1.000  ", "voc 8000Hz 8bit 1ch pcm", "-") +
      // 1 + 399 * 2 samples; 1000 samples and silence of 100 at twice their rate.
      line("   10  TALK_10.wav  49206     433         0    0.100  ", "voc 8000Hz 4bit 1ch adpcm4", "-") +
      line("   11  TALK_11.wav  49639      56         0        -  ",
           "voc 8000Hz 16bit 255ch pcm16 (silence too long)", "-") +
      line("   12  TALK_12.wav  49695    1040         0    0.105  ", "voc 10000Hz 8bit 1ch pcm", "-");
  // Up to the total: the format suggestion behind it is the analysis's own
  // business, about the one raw entry.
  const auto up_to_total = [](const std::string& out) { return out.substr(0, out.find("suggested: ")); };
  const Outcome listed = run_tool({"--list", "talk"}, dir.path());
  EXPECT_EQ(up_to_total(listed.out), rows + "total: 12 entries, 50638 bytes to write\n");
  EXPECT_EQ(listed.exit_status, 0);
  // The total counts what --decode writes: 16-bit A-law, silence filled in,
  // ADPCM decoded, the entry of too much silence as stored.
  const Outcome decoded = run_tool({"--list", "--decode", "talk"}, dir.path());
  EXPECT_EQ(up_to_total(decoded.out), rows + "total: 12 entries, 66964 bytes to write\n");
  EXPECT_EQ(decoded.exit_status, 0);

  const Outcome run = run_tool({"--decode", "talk", "/1"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.out;
  std::uint64_t written = 0;
  for (const std::string& name : names_in(dir.path()))
    if (name != "talk") written += std::filesystem::file_size(dir / name);
  EXPECT_EQ(written, 66964U);
}

// --- Without --decode, as before ------------------------------------------

// Raw entries, Creative Voice Files that decode and ones that do not, an
// empty entry sitting on a Creative Voice File, and one past the end.
std::string mixed_archive() {
  ArchiveBuilder archive(11);
  const std::vector<std::string> entries{
      pattern_bytes(3001, 1),
      VocWriter().sound(0x83, 0, pattern_bytes(801, 2)).terminator().bytes(),
      VocWriter().new_sound(44100, 16, 2, 4, pattern_bytes(1000, 3)).terminator().bytes(),
      VocWriter().new_sound(8000, 8, 1, 6, pattern_bytes(300, 4)).bytes(),
      VocWriter().sound(0x83, 1, pattern_bytes(200, 5)).terminator().bytes(),
      VocWriter(0x1B, 26).sound(0x83, 0, "ab").bytes(),
      "",
      "creative voice file" + pattern_bytes(40, 6),
  };
  std::vector<std::uint32_t> starts;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    starts.push_back(archive.size());
    archive.add_entry(static_cast<int>(i) + 1, entries[i]);
  }
  // Entry 9 is empty and sits on entry 2; entry 10 runs past the end.
  archive.set_record(9, starts[1], 0);
  const std::string cut = VocWriter().sound(0x83, 0, pattern_bytes(500, 7)).bytes();
  archive.append(cut.substr(0, 100));
  archive.set_record(10, archive.size() - 100, static_cast<std::uint32_t>(cut.size()));
  return archive.bytes();
}

struct UnchangedCase {
  const char* name;
  std::string archive;
  std::set<int> decoded;  // the entries --decode writes as sound
};

class WithoutDecode : public ::testing::TestWithParam<UnchangedCase> {};

TEST_P(WithoutDecode, EveryOutputIsTheStoredBytesUnderEveryOption) {
  const std::string& archive = GetParam().archive;
  TempDir dir;
  dir.write("talk", archive);
  for (int option = 1; option <= 7; ++option) {
    const Outcome run = run_tool({"talk", "/" + std::to_string(option)}, dir.path());
    ASSERT_EQ(run.exit_status, 0) << run.out;
    for (int k = 1; k <= entries_of(archive); ++k)
      EXPECT_EQ(dir.read(output_name(k)), stored_output(archive, k, option)) << "/" << option << " " << k;
  }
}

TEST_P(WithoutDecode, DecodeChangesOnlyCreativeVoiceFilesItDecodes) {
  const std::string& archive = GetParam().archive;
  TempDir dir;
  for (const char* sub : {"plain", "decoded"}) {
    std::filesystem::create_directory(dir / sub);
    write_file(dir / sub / "talk", archive);
  }
  const Outcome plain = run_tool({"talk", "/6"}, dir / "plain");
  const Outcome decoded = run_tool({"--decode", "talk", "/6"}, dir / "decoded");
  ASSERT_EQ(plain.exit_status, 0);
  ASSERT_EQ(decoded.exit_status, 0);
  EXPECT_EQ(decoded.out, plain.out);
  EXPECT_EQ(names_in(dir / "decoded"), names_in(dir / "plain"));
  for (int k = 1; k <= entries_of(archive); ++k) {
    const std::string before = read_file(dir / "plain" / output_name(k));
    const std::string after = read_file(dir / "decoded" / output_name(k));
    if (!GetParam().decoded.contains(k)) {
      EXPECT_EQ(after, before) << k;
    } else {
      EXPECT_NE(after, before) << k;
      EXPECT_FALSE(read_with_libsndfile(dir / "decoded" / output_name(k)).samples.empty()) << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Archives, WithoutDecode,
                         ::testing::Values(UnchangedCase{"Demo", read_file(VELMEXT_DEMO_ARCHIVE), {4}},
                                           UnchangedCase{"Mixed", mixed_archive(), {2, 3, 4, 5, 10}}),
                         CaseName{});

}  // namespace
}  // namespace velmext::testing
