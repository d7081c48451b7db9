// --list through the built tool: what it prints for archives of every kind,
// that it writes and asks nothing, and that what it states is what a run
// then writes, read back by libsndfile.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "transcript.hpp"
#include "voc_writer.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;
using namespace std::string_literals;

using Tokens = std::vector<std::string>;

// A line feed at the end adds no empty line, so the size is the number of lines printed.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs of blanks count as one, which keeps the row tests free of column widths. A field with
// blanks inside becomes several tokens: the name TWO CHANNELS is two.
Tokens tokens_of(const std::string& line) {
  Tokens tokens;
  std::istringstream in(line);
  for (std::string token; in >> token;) tokens.push_back(token);
  return tokens;
}

// The record name field: up to 16 bytes at the start of record k.
void name_record(ArchiveBuilder& archive, int k, std::string_view name) {
  // Records are 32 bytes with the header as record 0, so "HELLO" in record 1 goes to bytes 32 to
  // 36. No NUL is written behind the name, and a name over 16 bytes would run on into the rest of
  // the record.
  for (std::size_t i = 0; i < name.size(); ++i)
    archive.poke(32 * static_cast<std::size_t>(k) + i, static_cast<unsigned char>(name[i]));
}

// A raw entry, Creative Voice Files of three block kinds and a damaged one,
// and a last entry that runs past the end.
struct MixedArchive {
  ArchiveBuilder archive{8};
  std::vector<std::uint32_t> starts;
  MixedArchive() {
    // The rows expected later follow from these. Rate byte 131 is 1000000 / (256 - 131) = 8000 Hz,
    // and 800 bytes last 0.100 s. The extended block's 65536 - 5805 is 256000000 / 5805 / 2 =
    // 22050 Hz for two channels, and 400 bytes are 200 frames, 0.009 s. 1000 bytes of 16-bit
    // stereo are 250 frames, at 44100 Hz 0.006 s. The damaged entry differs from a real signature
    // in its last byte, 1b for 1a.
    const std::vector<std::string> entries{
        pattern_bytes(22050, 1),
        VocWriter().sound(131, 0, pattern_bytes(800, 2)).bytes(),
        VocWriter().extended(65536 - 5805, 0, 1).sound(0, 0, pattern_bytes(400, 3)).bytes(),
        VocWriter().new_sound(44100, 16, 2, 4, pattern_bytes(1000, 4)).bytes(),
        "Creative Voice File\x1b"s + pattern_bytes(100, 5),
        "",
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // Taken before add_entry, while the archive's size is still the offset at which this entry
      // will start.
      starts.push_back(archive.size());
      archive.add_entry(static_cast<int>(i) + 1, entries[i]);
    }
    // Entry 7 has these 50 bytes in the file and a record that claims 150, so its row shows 100
    // past the end.
    archive.append(std::string(50, 'z'));
    starts.push_back(archive.size() - 50);
    archive.set_record(7, starts.back(), 150);
    name_record(archive, 1, "HELLO");
    name_record(archive, 3, "TWO CHANNELS");
    name_record(archive, 4, "ABCDEFGHIJKLMNOP");  // all 16 bytes, no NUL
    // The control byte inside makes the listing show this name as "-".
    name_record(archive, 5, "BAD\x01NAME");
  }
};

class Listing : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(Listing, DemoArchive) {
  // The /4 rows come out at 22050 samples a second: 11025 bytes are 0.500 s, and 15434 are 0.69996
  // s, printed as 0.700. The last entry keeps the rate of its own header and has "-" under "fits".
  dir.write("demo.velm", read_file(VELMEXT_DEMO_ARCHIVE));
  const Outcome run = run_tool({"--list", "demo.velm", "/4"}, dir.path());
  EXPECT_EQ(
      run.out,
      "entry  output           start  length  past_end  seconds  fits  kind                      name\n"
      "    1  DEMO.VELM_1.wav    160   11025         0    0.500  yes   raw                       TONE440\n"
      "    2  DEMO.VELM_2.wav  11185   15434         0    0.700  yes   raw                       SWEEP\n"
      "    3  DEMO.VELM_3.wav  26619   13230         0    0.600  yes   raw                       CHIME\n"
      "    4  DEMO.VELM_4.wav  39849   11058         0    0.496  -     voc 22222Hz 8bit 1ch pcm  VOCTONE\n"
      "total: 4 entries, 50904 bytes to write\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"demo.velm"});
}

TEST_F(Listing, MixedArchiveRowByRow) {
  const MixedArchive mixed;
  dir.write("talk", mixed.archive.bytes());
  const Outcome run = run_tool({"--list", "talk"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_EQ(lines.size(), 11U) << run.out;
  const auto at = [&](int k) { return std::to_string(mixed.starts[static_cast<std::size_t>(k - 1)]); };
  // Without an option word there is no "fits" column, and a raw entry has "-" for its seconds
  // since nothing gives its rate; a readable Creative Voice entry brings its own.
  EXPECT_EQ(tokens_of(lines[0]),
            (Tokens{"entry", "output", "start", "length", "past_end", "seconds", "kind", "name"}));
  EXPECT_EQ(tokens_of(lines[1]), (Tokens{"1", "TALK_1.wav", at(1), "22050", "0", "-", "raw", "HELLO"}));
  EXPECT_EQ(tokens_of(lines[2]), (Tokens{"2", "TALK_2.wav", at(2), "832", "0", "0.100", "voc", "8000Hz",
                                         "8bit", "1ch", "pcm", "-"}));
  EXPECT_EQ(tokens_of(lines[3]), (Tokens{"3", "TALK_3.wav", at(3), "440", "0", "0.009", "voc", "22050Hz",
                                         "8bit", "2ch", "pcm", "TWO", "CHANNELS"}));
  EXPECT_EQ(tokens_of(lines[4]), (Tokens{"4", "TALK_4.wav", at(4), "1042", "0", "0.006", "voc", "44100Hz",
                                         "16bit", "2ch", "pcm16", "ABCDEFGHIJKLMNOP"}));
  EXPECT_EQ(tokens_of(lines[5]),
            (Tokens{"5", "TALK_5.wav", at(5), "120", "0", "-", "voc?", "(damaged", "header)", "-"}));
  EXPECT_EQ(tokens_of(lines[6]), (Tokens{"6", "TALK_6.wav", at(6), "0", "0", "-", "raw", "-"}));
  EXPECT_EQ(tokens_of(lines[7]), (Tokens{"7", "TALK_7.wav", at(7), "150", "100", "-", "raw", "-"}));
  EXPECT_EQ(lines[8],
            "warning: 1 entry points past the end of the file; this may not be a VELM speech archive");
  EXPECT_EQ(lines[9].rfind("total: 7 entries, ", 0), 0U) << lines[9];
  EXPECT_EQ(lines[10].rfind("suggested: ", 0), 0U) << lines[10];
  EXPECT_EQ(run.out.find('\r'), std::string::npos);
}

// What the listing states, against what a run writes and libsndfile reads.
TEST_F(Listing, StatesWhatARunWrites) {
  const MixedArchive mixed;
  dir.write("talk", mixed.archive.bytes());
  // Listed first, while "out" does not exist yet, so that a directory made by the listing would be
  // seen.
  const Outcome listed = run_tool({"--list", "--output-dir", "out", "talk", "/6"}, dir.path());
  ASSERT_EQ(listed.exit_status, 0) << listed.err;
  EXPECT_FALSE(dir.exists("out"));
  const Outcome extracted = run_tool({"--output-dir", "out", "talk", "/6"}, dir.path());
  ASSERT_EQ(extracted.exit_status, 0) << extracted.out;

  std::set<std::string> listed_outputs;
  std::uint64_t total = 0;
  for (const std::string& line : lines_of(listed.out)) {
    const Tokens tokens = tokens_of(line);
    // The line reads "total: 7 entries, N bytes to write", so token 3 is N. It has no digit in
    // front, and the next line passes over it as it does over the warning.
    if (tokens.front() == "total:") total = std::stoull(tokens[3]);
    if (tokens.front() == "entry" || !std::isdigit(static_cast<unsigned char>(tokens.front()[0]))) continue;
    listed_outputs.insert(tokens[1]);
    if (tokens[6] != "raw") continue;
    SF_INFO info{};
    SNDFILE* file = sf_open((dir / linux_path_of_shown(tokens[1])).c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << tokens[1];
    sf_close(file);
    EXPECT_EQ(info.samplerate, 11025);
    const auto milliseconds = (info.frames * 1000 + info.samplerate / 2) / info.samplerate;
    std::string fraction = std::to_string(milliseconds % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    EXPECT_EQ(tokens[5], std::to_string(milliseconds / 1000) + "." + fraction) << line;
  }
  std::set<std::string> written;
  std::uint64_t bytes = 0;
  for (const std::string& name : names_in(dir / "out")) {
    written.insert(tool_joined("out", name));
    bytes += std::filesystem::file_size(dir / "out" / name);
  }
  // The sets are compared both ways: a file listed and not written fails, and so does one written
  // and not listed. The sum of the file sizes then holds the stated total to the byte, headers
  // included.
  EXPECT_EQ(listed_outputs, written);
  EXPECT_EQ(total, bytes);
}

struct CountCase {
  const char* name;
  int count_byte;
  // One less than the count byte, and none for 0 as for 1.
  std::size_t rows;
  std::string last_row;  // tokens joined by one blank
  std::string total;
};

class CountByte : public Listing, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountByte, GivesTheRows) {
  dir.write("talk", ArchiveBuilder(GetParam().count_byte).bytes());
  const Outcome run = run_tool({"--list", "talk"}, dir.path());
  EXPECT_EQ(run.exit_status, 0);
  const std::vector<std::string> lines = lines_of(run.out);
  // Behind the total, a suggestion when there are raw entries to judge.
  const std::size_t after_total = GetParam().rows > 0 ? 1 : 0;
  ASSERT_EQ(lines.size(), GetParam().rows + 2 + after_total) << run.out;
  const Tokens last = tokens_of(lines[lines.size() - 2 - after_total]);
  EXPECT_EQ(std::accumulate(std::next(last.begin()), last.end(), last.front(),
                            [](std::string a, const std::string& b) { return a + " " + b; }),
            GetParam().last_row);
  EXPECT_EQ(lines[lines.size() - 1 - after_total], GetParam().total);
  if (after_total > 0) {
    EXPECT_EQ(lines.back(), "suggested: none; no raw entry holds enough sound to tell its format");
  }
}

// Nothing is added behind the directory, so each row is an entry of no bytes that still stands for
// a 44-byte file: 254 * 44 = 11176.
INSTANTIATE_TEST_SUITE_P(
    Counts, CountByte,
    ::testing::Values(CountCase{"Zero", 0, 0, "entry output start length past_end kind name",
                                "total: 0 entries, 0 bytes to write"},
                      CountCase{"One", 1, 0, "entry output start length past_end kind name",
                                "total: 0 entries, 0 bytes to write"},
                      CountCase{"Two", 2, 1, "1 TALK_1.wav 0 0 0 raw -", "total: 1 entry, 44 bytes to write"},
                      CountCase{"Largest", 255, 254, "254 TALK_254.wav 0 0 0 raw -",
                                "total: 254 entries, 11176 bytes to write"}),
    CaseName{});

TEST_F(Listing, EntriesPastTheEndAreCountedInAWarning) {
  ArchiveBuilder archive(14);
  for (int k = 1; k <= 12; ++k) archive.set_record(k, 100000 + static_cast<std::uint32_t>(k), 10);
  archive.add_entry(13, "inside");
  dir.write("talk", archive.bytes());
  const std::vector<std::string> lines = lines_of(run_tool({"--list", "talk"}, dir.path()).out);
  ASSERT_EQ(lines.size(), 17U);
  // The twelve share one warning, behind the heading and 13 rows.
  EXPECT_EQ(lines[14],
            "warning: 12 entries point past the end of the file; this may not be a VELM speech archive");
  // Each of the 12 counts with its full recorded length of 10, though the file holds none of it:
  // 13 * 44 + 12 * 10 + 6 = 698.
  EXPECT_EQ(lines[15], "total: 13 entries, 698 bytes to write");
  EXPECT_EQ(lines[16].rfind("suggested: ", 0), 0U) << lines[16];
}

// Files that are no archive: each row still as a run would visit it, and
// warnings that say so.
struct NotAnArchiveCase {
  const char* name;
  std::string bytes;
};

std::string plain_text() {
  std::string text;
  while (text.size() < 3000) text += "These are notes, a plain text file and no archive at all.\n";
  return text;
}

std::string random_bytes(std::size_t size) {
  // The standard fixes the sequence mt19937 gives for a seed, so the bytes, and with them the
  // count byte, are the same on each platform and in each run.
  std::mt19937 random(20261223);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFFU);
  return bytes;
}

class NotAnArchive : public Listing, public ::testing::WithParamInterface<NotAnArchiveCase> {};

TEST_P(NotAnArchive, IsListedWithWarnings) {
  const std::string& bytes = GetParam().bytes;
  dir.write("notes", bytes);
  const Outcome run = run_tool({"--list", "notes", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.err, "");
  // Byte 20 is taken as the count byte whatever the file is. In the plain text it is 'l', 108,
  // which makes 107 rows; a directory of 108 * 32 = 3456 bytes is more than the 3016 bytes of the
  // text.
  const int count = static_cast<unsigned char>(bytes[20]) - 1;
  const std::vector<std::string> lines = lines_of(run.out);
  ASSERT_GT(lines.size(), static_cast<std::size_t>(count) + 1);
  for (int k = 1; k <= count; ++k) {
    const Tokens row = tokens_of(lines[static_cast<std::size_t>(k)]);
    ASSERT_GE(row.size(), 8U) << lines[static_cast<std::size_t>(k)];
    EXPECT_EQ(row[0], std::to_string(k));
    EXPECT_EQ(row[1], "NOTES_" + std::to_string(k) + ".wav");
  }
  EXPECT_EQ(lines[static_cast<std::size_t>(count) + 1].rfind("warning: ", 0), 0U);
  // The total is the last line here because the format is given and nothing is suggested.
  EXPECT_EQ(lines.back().rfind("total: " + std::to_string(count) + " entries, ", 0), 0U) << lines.back();
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"notes"});
}

INSTANTIATE_TEST_SUITE_P(Files, NotAnArchive,
                         ::testing::Values(NotAnArchiveCase{"PlainText", plain_text()},
                                           NotAnArchiveCase{"RandomBytes", random_bytes(3 * 1024 * 1024)}),
                         CaseName{});

TEST_F(Listing, FileShorterThanAHeaderHasNoEntriesAndAWarning) {
  dir.write("talk", "short");
  const Outcome run = run_tool({"--list", "talk"}, dir.path());
  // Five bytes have no byte 20, so no entries are counted; the 32 bytes asked for are the header
  // record alone. A warning is no failure: the status stays 0.
  EXPECT_EQ(
      run.out,
      "entry  output  start  length  past_end  kind  name\n"
      "warning: the directory of 0 entries needs 32 bytes, the file has 5; this may not be a VELM speech "
      "archive\n"
      "total: 0 entries, 0 bytes to write\n");
  EXPECT_EQ(run.exit_status, 0);
}

TEST_F(Listing, MissingArchiveIsNotFound) {
  // No file on disk gives the spelling, so the message has the name in upper case. A missing
  // archive has status 1, where the failures further down give 255.
  const Outcome run = run_tool({"--list", "talk", "/1"}, dir.path());
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "velmext: TALK: not found\n");
  EXPECT_EQ(run.exit_status, 1);
}

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  std::string err;  // any_cause for the system's words
};

class ListingFailure : public Listing, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ListingFailure, IsReportedOnStandardError) {
  dir.write("talk", ArchiveBuilder(2).add_entry(1, "x").bytes());
  std::filesystem::create_directory(dir / "TALK");
  const Outcome run = run_tool(GetParam().args, dir.path());
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(matches_with_causes(run.err, GetParam().err)) << run.err;
  EXPECT_EQ(run.exit_status, 255);
}

// As a pattern "t?lk" would match the archive that is there, yet it is refused as a name. 300
// characters are more than the 255 bytes Linux allows in a file name. Both messages show the name
// in upper case.
INSTANTIATE_TEST_SUITE_P(Failures, ListingFailure,
                         // Names the tool refuses itself carry no words of the system's.
                         ::testing::Values(FailureCase{"Wildcard",
                                                       {"--list", "t?lk"},
                                                       "velmext: T?LK: Bad file name at 1100:0020\n"},
                                           FailureCase{"OverlongName",
                                                       {"--list", std::string(300, 'n')},
                                                       "velmext: " + std::string(300, 'N') +
                                                           ": Bad file name at 1100:0010\n"}),
                         CaseName{});

TEST_F(Listing, ArchiveLockedByAnotherProgramIsPermissionDenied) {
  dir.write("talk", ArchiveBuilder(2).add_entry(1, "x").bytes());
  // A named object, so that it lives until after the run. Without the check below, a lock that was
  // not taken would look like a fault of the tool.
  const LockHolder other_program(dir / "talk");
  ASSERT_TRUE(other_program.holding());
  const Outcome run = run_tool({"--list", "talk"}, dir.path());
  // The file as it is on disk.
  EXPECT_TRUE(matches_with_causes(run.err, failure_line("talk", "Permission denied", "1100:0020")))
      << run.err;
  EXPECT_EQ(run.exit_status, 255);
}

TEST_F(Listing, FullStandardOutputIsReportedOnStandardError) {
  dir.write("talk", ArchiveBuilder(2).add_entry(1, "x").bytes());
  // On Linux each write to /dev/full fails for want of space. A listing this short may sit in a
  // buffer, so the error may come no sooner than the last flush.
  const Outcome run = run_tool_to_file({"--list", "talk"}, dir.path(), "/dev/full");
  EXPECT_TRUE(matches_with_causes(run.err, failure_line("standard output", "Disk full", "1000:0020")))
      << run.err;
  EXPECT_EQ(run.exit_status, 255);
}

TEST_F(Listing, AsksNothingAndTakesTheNameAsARunDoes) {
  std::filesystem::create_directory(dir / "Snds");
  write_file(dir / "Snds" / "Talk.Dat", ArchiveBuilder(2).add_entry(1, "x").bytes());
  // The answers on standard input would let a tool that asked go on and write a file, which the
  // last check would see.
  const Outcome run = run_tool({"--list", "/1", "snds/talk.dat"}, dir.path(), "ignored\n4\n");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  // The name is matched without regard to case; the directory keeps its spelling on disk and the
  // file's part goes to upper case. The entry starts at 64, behind two records of 32 bytes, and
  // its one byte lasts 1/11025 s, printed as 0.000.
  EXPECT_EQ(tokens_of(lines_of(run.out)[1]),
            (Tokens{"1", "Snds/TALK.DAT_1.wav", "64", "1", "0", "0.000", "yes", "raw", "-"}));
  EXPECT_EQ(names_in(dir / "Snds"), std::set<std::string>{"Talk.Dat"});
}

}  // namespace
}  // namespace velmext::testing
