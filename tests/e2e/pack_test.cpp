// --pack through the binary: archives taken apart and packed back compared
// byte for byte with cmp, --like and --replace, the refusals that write
// nothing, the dry run, and packed archives read back by Python.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "sox.hpp"
#include "temp_dir.hpp"
#include "voc_writer.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

const std::string archive_name = "TALK.VLM";

// The names extraction gives the entries of TALK.VLM.
std::vector<std::string> output_names(int entries) {
  std::vector<std::string> names;
  for (int k = 1; k <= entries; ++k) names.push_back(archive_name + "_" + std::to_string(k) + ".wav");
  return names;
}

std::vector<std::string> with(std::vector<std::string> front, const std::vector<std::string>& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

// Whether cmp, a reader that is not ours, finds the files the same.
bool same_by_cmp(const TempDir& dir, const std::string& one, const std::string& other) {
  const Outcome run = run_program({"/bin/sh", "-c", "exec cmp \"$0\" \"$1\"", one, other}, dir.path());
  EXPECT_EQ(run.err, "");
  return run.exit_status == 0;
}

// Extracts TALK.VLM under `option` as a user would.
void extract(const TempDir& dir, int option) {
  const Outcome run = run_tool({"-q", archive_name, "/" + std::to_string(option)}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
}

struct RoundTripCase {
  const char* name;
  int option;
  int entries;
  std::function<std::string()> archive;
};

// `entries` entries of `length` bytes (plus k for odd lengths), back to back.
std::string plain_archive(int entries, std::uint32_t length, bool growing = false) {
  ArchiveBuilder archive(entries + 1);
  for (int k = 1; k <= entries; ++k) {
    const std::uint32_t size = growing ? length + static_cast<std::uint32_t>(k) : length;
    archive.add_entry(k, pattern_bytes(size, static_cast<unsigned>(k)));
  }
  return archive.bytes();
}

// Every byte the packer keeps from OLD set: header bytes other than 20,
// record names with NUL and high bytes, bytes 19 and 23 to 31.
std::string archive_with_odd_bytes() {
  ArchiveBuilder archive(4);
  for (std::size_t i = 0; i < 32; ++i)
    if (i != 20) archive.poke(i, static_cast<unsigned char>(0x80 + i));
  const std::string names[] = {std::string("A\0B\xff\xfe", 5), "\x01\x7f name", std::string(16, '\xe9')};
  for (int k = 1; k <= 3; ++k) {
    archive.write_at(32U * static_cast<unsigned>(k), names[k - 1]);
    archive.poke(32U * static_cast<unsigned>(k) + 19, 0xAA);
    for (unsigned b = 23; b < 32; ++b)
      archive.poke(32U * static_cast<unsigned>(k) + b, static_cast<unsigned char>(b));
  }
  for (int k = 1; k <= 3; ++k) archive.add_entry(k, pattern_bytes(100U + static_cast<unsigned>(k), 7U));
  return archive.bytes();
}

// A gap after the directory, whose bytes are kept, then the entries.
std::string archive_with_a_gap() {
  ArchiveBuilder archive(3);
  archive.append("kept gap bytes, not an entry");
  archive.add_entry(1, pattern_bytes(300, 3)).add_entry(2, pattern_bytes(301, 4));
  return archive.bytes();
}

std::string archive_with_a_voc_entry() {
  VocWriter voc;
  voc.sound(0xA6, 0, pattern_bytes(501, 9)).terminator();
  ArchiveBuilder archive(3);
  archive.add_entry(1, pattern_bytes(200, 5)).add_entry(2, voc.bytes());
  return archive.bytes();
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, PackingTheOutputsLikeTheArchiveGivesItBack) {
  const RoundTripCase& c = GetParam();
  TempDir dir;
  dir.write(archive_name, c.archive());
  extract(dir, c.option);
  const Outcome pack =
      run_tool(with({"--pack", "NEW.VLM", "--like", archive_name}, output_names(c.entries)), dir.path());
  ASSERT_EQ(pack.exit_status, 0) << pack.err;
  EXPECT_EQ(pack.err, "");
  EXPECT_TRUE(same_by_cmp(dir, "NEW.VLM", archive_name));
}

INSTANTIATE_TEST_SUITE_P(
    Pack, RoundTrip,
    ::testing::Values(RoundTripCase{"Format1", 1, 3, [] { return plain_archive(3, 1000); }},
                      RoundTripCase{"Format2", 2, 3, [] { return plain_archive(3, 1000); }},
                      RoundTripCase{"Format3", 3, 3, [] { return plain_archive(3, 1000); }},
                      RoundTripCase{"Format4", 4, 3, [] { return plain_archive(3, 1000); }},
                      RoundTripCase{"Format5", 5, 3, [] { return plain_archive(3, 1000); }},
                      RoundTripCase{"Format6", 6, 3, [] { return plain_archive(3, 1000); }},
                      RoundTripCase{"Format7", 7, 3, [] { return plain_archive(3, 1000); }},
                      RoundTripCase{"OneEntry", 4, 1, [] { return plain_archive(1, 10); }},
                      RoundTripCase{"Entries254", 1, 254, [] { return plain_archive(254, 64, true); }},
                      RoundTripCase{"OddLengthsOf16Bits", 7, 5, [] { return plain_archive(5, 101, true); }},
                      RoundTripCase{"EmptyEntries", 6, 3, [] { return plain_archive(3, 0); }},
                      RoundTripCase{"LargestEntry", 6, 1, [] { return plain_archive(1, 0xFFFFFF); }},
                      RoundTripCase{"HeaderAndRecordBytes", 3, 3, archive_with_odd_bytes},
                      RoundTripCase{"GapAfterTheDirectory", 5, 2, archive_with_a_gap},
                      RoundTripCase{"CreativeVoiceFileEntry", 4, 2, archive_with_a_voc_entry}),
    CaseName{});

// The entry bytes record k of `archive` places.
std::string entry_of(const std::string& archive, int k) {
  const auto field = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(archive[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(archive[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(archive[at + 2])) << 16;
  };
  const std::size_t record = 32U * static_cast<std::size_t>(k);
  return archive.substr(field(record + 16), field(record + 20));
}

TEST(Pack, ReplaceKeepsEveryOtherEntryAndRecordByte) {
  TempDir dir;
  const std::string old = archive_with_odd_bytes();
  dir.write(archive_name, old);
  const std::string replacement = pattern_bytes(333, 42);
  dir.write("new.wav", expected_wave(1, 5500, 16, replacement));
  const Outcome run =
      run_tool({"--pack", "NEW.VLM", "--like", archive_name, "--replace", "2=new.wav"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string made = dir.read("NEW.VLM");
  EXPECT_EQ(made.substr(0, 32), old.substr(0, 32));
  for (int k = 1; k <= 3; ++k) {
    const std::size_t record = 32U * static_cast<std::size_t>(k);
    EXPECT_EQ(made.substr(record, 16), old.substr(record, 16)) << k;
    EXPECT_EQ(made.substr(record + 19, 1), old.substr(record + 19, 1)) << k;
    EXPECT_EQ(made.substr(record + 23, 9), old.substr(record + 23, 9)) << k;
  }
  EXPECT_EQ(entry_of(made, 1), entry_of(old, 1));
  EXPECT_EQ(entry_of(made, 2), replacement);
  EXPECT_EQ(entry_of(made, 3), entry_of(old, 3));
}

TEST(Pack, ReplaceInPlaceRewritesTheArchiveItself) {
  TempDir dir;
  const std::string old = plain_archive(3, 500, true);
  dir.write(archive_name, old);
  dir.write("new.raw", "new bytes of entry three");
  const Outcome run = run_tool(
      {"--pack", archive_name, "--like", archive_name, "--replace", "3=new.raw", "--sync"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string made = dir.read(archive_name);
  EXPECT_EQ(entry_of(made, 1), entry_of(old, 1));
  EXPECT_EQ(entry_of(made, 2), entry_of(old, 2));
  EXPECT_EQ(entry_of(made, 3), "new bytes of entry three");
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{archive_name, "new.raw"}));
}

TEST(Pack, DashKeepsOldEntriesAndNewRecordsTakeTheFileName) {
  TempDir dir;
  const std::string old = plain_archive(2, 50, true);
  dir.write(archive_name, old);
  dir.write("Extra.Line.voc", "stored as it is");
  const Outcome run =
      run_tool({"--pack", "NEW.VLM", "--like", archive_name, "-", "-", "Extra.Line.voc"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string made = dir.read("NEW.VLM");
  EXPECT_EQ(made[20], '\4');
  EXPECT_EQ(entry_of(made, 1), entry_of(old, 1));
  EXPECT_EQ(entry_of(made, 2), entry_of(old, 2));
  EXPECT_EQ(entry_of(made, 3), "stored as it is");
  EXPECT_EQ(made.substr(96, 16), std::string("Extra.Line") + std::string(6, '\0'));
}

// OLD laid out otherwise: the new archive is back to back, every entry's
// bytes as extraction reads them, and the note says what was not kept.
struct LayoutCase {
  const char* name;
  std::function<std::string()> archive;
  std::string note;
};

class LikeOtherLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LikeOtherLayouts, AreLaidBackToBackWithANote) {
  const LayoutCase& c = GetParam();
  TempDir dir;
  dir.write(archive_name, c.archive());
  extract(dir, 1);
  const Outcome run =
      run_tool(with({"--pack", "NEW.VLM", "--like", archive_name}, output_names(3)), dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "velmext: warning: " + archive_name + ": " + c.note + "\n");
  const std::string old_outputs[] = {dir.read(output_names(3)[0]), dir.read(output_names(3)[1]),
                                     dir.read(output_names(3)[2])};
  const std::string made = dir.read("NEW.VLM");
  std::uint32_t expected_start = 128;
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(entry_of(made, k), old_outputs[k - 1].substr(44)) << k;
    EXPECT_EQ(made.find(entry_of(made, k), expected_start), expected_start) << k;
    expected_start += static_cast<std::uint32_t>(entry_of(made, k).size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pack, LikeOtherLayouts,
    ::testing::Values(
        LayoutCase{
            "Gap",
            [] {
              ArchiveBuilder a(4);
              a.add_entry(1, pattern_bytes(10, 1)).append("gap").add_entry(2, pattern_bytes(11, 2));
              return a.add_entry(3, pattern_bytes(12, 3)).bytes();
            },
            "entry 2 does not start where the entry before ends (a gap or an overlap); the new archive "
            "lays its entries back to back"},
        LayoutCase{"Overlaps",
                   [] {
                     ArchiveBuilder a(4);
                     a.add_entry(1, pattern_bytes(40, 1)).set_record(2, 130, 20).set_record(3, 100, 5);
                     return a.bytes();
                   },
                   "entries 2 and 3 do not start where the entry before ends (a gap or an overlap); the new "
                   "archive lays its entries back to back"},
        LayoutCase{
            "PastTheEnd",
            [] {
              ArchiveBuilder a(4);
              a.add_entry(1, pattern_bytes(10, 1)).add_entry(2, pattern_bytes(10, 2));
              return a.set_record(3, 148, 30).bytes();
            },
            "entry 3 reaches past the end of the file; the new archive holds it whole, zeros in place of "
            "the missing bytes"}),
    CaseName{});

// A refusal: status 1, its message, and every file as it was.
struct RefusalCase {
  const char* name;
  std::function<void(const TempDir&)> files;
  std::vector<std::string> args;
  std::string message;
};

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, WriteNothing) {
  const RefusalCase& c = GetParam();
  TempDir dir;
  dir.write("NEW.VLM", "what NEW held");
  c.files(dir);
  std::map<std::string, std::string> before;
  for (const std::string& name : names_in(dir.path())) before[name] = dir.read(name);
  const Outcome run = run_tool(with({"--pack", "NEW.VLM"}, c.args), dir.path());
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "velmext: " + c.message + "\n");
  EXPECT_EQ(run.out, "");
  std::map<std::string, std::string> after;
  for (const std::string& name : names_in(dir.path())) after[name] = dir.read(name);
  EXPECT_EQ(after, before);
}

void write_wave(const TempDir& dir, const std::string& name, int channels, int rate, int bits,
                std::size_t size = 100) {
  dir.write(name, expected_wave(channels, rate, bits, pattern_bytes(size)));
}

INSTANTIATE_TEST_SUITE_P(
    Pack, Refusals,
    ::testing::Values(
        RefusalCase{"NoneOfTheSeven",
                    [](const TempDir& d) { write_wave(d, "cd.wav", 2, 44100, 16); },
                    {"cd.wav"},
                    "cd.wav: 16 bit stereo, 44100 Hz is none of the seven formats"},
        RefusalCase{"TwoFormats",
                    [](const TempDir& d) {
                      write_wave(d, "a.wav", 1, 11025, 16);
                      write_wave(d, "b.wav", 1, 22050, 8);
                    },
                    {"a.wav", "b.wav"},
                    "b.wav: is 8 bit mono, 22050 Hz; a.wav is 16 bit mono, 11025 Hz"},
        RefusalCase{"NotTheFormatNamed",
                    [](const TempDir& d) { write_wave(d, "a.wav", 1, 11025, 16); },
                    {"--format", "4", "a.wav"},
                    "a.wav: is 16 bit mono, 11025 Hz; --format 4 is 8 bit mono, 22050 Hz"},
        RefusalCase{"DataCutShort",
                    [](const TempDir& d) {
                      d.write("cut.wav", expected_wave(1, 11025, 8, pattern_bytes(100)).substr(0, 90));
                    },
                    {"cut.wav"},
                    "cut.wav: has a data chunk cut short: 46 of its 100 bytes"},
        RefusalCase{"Entries255", [](const TempDir& d) { d.write("x", "x"); },
                    std::vector<std::string>(255, "x"), "x: entry 255 is one too many; an archive holds 254"},
        RefusalCase{"PastTheReach",
                    [](const TempDir& d) {
                      d.write("big", std::string(0xFFFFFF - 128, 'b'));
                      d.write("small", "s");
                    },
                    {"big", "small", "small"},
                    "small: entry 3 would start at byte 16,777,216; an archive reaches 16,777,215"},
        RefusalCase{"TooLong",
                    [](const TempDir& d) { d.write("huge", std::string(0x1000000, 'h')); },
                    {"huge"},
                    "huge: entry 1 would be 16,777,216 bytes long; an entry holds at most 16,777,215"},
        RefusalCase{"NewIsAFile",
                    [](const TempDir& d) { d.write("a", "a"); },
                    {"a", "NEW.VLM"},
                    "NEW.VLM: is one of the files to pack (NEW.VLM); name another archive"},
        RefusalCase{"NewIsAHardLinkOfAFile",
                    [](const TempDir& d) {
                      d.write("a", "a");
                      std::filesystem::create_hard_link(d / "NEW.VLM", d / "b");
                    },
                    {"a", "b"},
                    "NEW.VLM: is one of the files to pack (b); name another archive"},
        RefusalCase{"MissingFile", [](const TempDir&) {}, {"gone.wav"}, "gone.wav: not found"},
        RefusalCase{"MissingOld",
                    [](const TempDir& d) { d.write("a", "a"); },
                    {"--like", "OLD.VLM", "a"},
                    "OLD.VLM: not found"},
        RefusalCase{"DashPastOld",
                    [](const TempDir& d) { d.write("OLD.VLM", plain_archive(1, 5)); },
                    {"--like", "OLD.VLM", "-", "-"},
                    "OLD.VLM: no entry 2 (the archive has 1)"},
        RefusalCase{"ReplacePastOld",
                    [](const TempDir& d) {
                      d.write("OLD.VLM", plain_archive(1, 5));
                      d.write("a", "a");
                    },
                    {"--like", "OLD.VLM", "--replace", "4=a"},
                    "OLD.VLM: no entry 4 (the archive has 1)"}),
    CaseName{});

TEST(Pack, NewThroughALinkToAFileIsRefused) {
  TempDir dir;
  dir.write("a", "the file");
  std::filesystem::create_symlink("a", dir / "NEW.VLM");
  const Outcome run = run_tool({"--pack", "NEW.VLM", "a"}, dir.path());
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err, "velmext: NEW.VLM: is one of the files to pack (a); name another archive\n");
  EXPECT_EQ(dir.read("a"), "the file");
}

TEST(Pack, ALinkInNewsPlaceIsReplacedNotFollowed) {
  TempDir dir;
  TempDir elsewhere;
  elsewhere.write("target", "not to be written");
  std::filesystem::create_symlink(elsewhere / "target", dir / "NEW.VLM");
  dir.write("a", "entry");
  const Outcome run = run_tool({"--pack", "NEW.VLM", "a"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(elsewhere.read("target"), "not to be written");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "NEW.VLM"));
  EXPECT_EQ(entry_of(dir.read("NEW.VLM"), 1), "entry");
}

// What is no plain file in NEW's place is a failure that writes nothing
// and never blocks, as at an extraction output's name.
TEST(Pack, ADirectoryOrAFifoInNewsPlaceIsAFailureThatWritesNothing) {
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "FIFO" : "directory");
    if (fifo) VELMEXT_SKIP_ON_WINDOWS("Windows has no FIFOs in the file system");
    TempDir dir;
    if (fifo) {
      ASSERT_EQ(mkfifo((dir / "NEW.VLM").c_str(), 0600), 0);
    } else {
      std::filesystem::create_directory(dir / "NEW.VLM");
    }
    dir.write("a", "entry");
    const Outcome run = run_tool({"--pack", "NEW.VLM", "a"}, dir.path());
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_EQ(run.err.rfind("velmext: NEW.VLM: ", 0), 0U) << run.err;
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"NEW.VLM", "a"}));
    EXPECT_EQ(std::filesystem::is_fifo(dir / "NEW.VLM"), fifo);
  }
}

// --sync: NEW on the disk before it takes its name, its directory after.
TEST(Pack, SyncFlushesTheArchiveThenRenamesItThenFlushesTheDirectory) {
  VELMEXT_SKIP_ON_WINDOWS("strace shows the Linux calls of a Linux program");
  TempDir dir;
  TempDir elsewhere;
  dir.write("a", "entry");
  const std::string trace = (elsewhere / "trace").string();
  for (const bool sync : {true, false}) {
    std::vector<std::string> command{"/bin/sh",
                                     "-c",
                                     "exec strace -qq -y -o \"$0\" -E ASAN_OPTIONS=detect_leaks=0 "
                                     "-e trace=fsync,fdatasync,rename,renameat,renameat2 \"$@\"",
                                     trace,
                                     tool_path(),
                                     "--pack",
                                     "NEW.VLM",
                                     "a"};
    if (sync) command.push_back("--sync");
    const Outcome run = run_program(command, dir.path());
    if (run.exit_status == 127)
      GTEST_SKIP() << "strace is not installed (the package list in .ci/run has it)";
    if (run.exit_status != 0 && run.err.find("ptrace") != std::string::npos) GTEST_SKIP() << run.err;
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::vector<std::string> events;
    std::istringstream in(read_file(trace));
    for (std::string line; std::getline(in, line);) {
      if (line.find("fsync(") != std::string::npos && line.find("/.NEW.VLM.velmext-") != std::string::npos)
        events.push_back("flush NEW.VLM");
      if (line.find("rename") != std::string::npos && line.find("\"NEW.VLM\")") != std::string::npos)
        events.push_back("rename NEW.VLM");
      if (line.find("fsync(") != std::string::npos &&
          line.find("<" + std::filesystem::canonical(dir.path()).string() + ">)") != std::string::npos)
        events.push_back("flush directory");
    }
    const std::vector<std::string> expected =
        sync ? std::vector<std::string>{"flush NEW.VLM", "rename NEW.VLM", "flush directory"}
             : std::vector<std::string>{"rename NEW.VLM"};
    EXPECT_EQ(events, expected) << read_file(trace);
  }
}

struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  std::string message;
};

class PackUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(PackUsage, IsAUsageError) {
  TempDir dir;
  const Outcome run = run_tool(GetParam().args, dir.path());
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err, "velmext: " + GetParam().message + "\nTry 'velmext --help' for more information.\n");
}

INSTANTIATE_TEST_SUITE_P(
    Pack, PackUsage,
    ::testing::Values(
        UsageCase{"NoFiles", {"--pack", "N"}, "option '--pack' needs files to pack"},
        UsageCase{
            "DashWithoutLike", {"--pack", "N", "-"}, "a word '-' keeps an entry of OLD: it needs '--like'"},
        UsageCase{
            "ReplaceWithoutLike", {"--pack", "N", "--replace", "1=a"}, "option '--replace' needs '--like'"},
        UsageCase{"ReplaceBesideFiles",
                  {"--pack", "N", "--like", "O", "--replace", "1=a", "b"},
                  "option '--replace' takes every other entry from OLD: give no files beside it"},
        UsageCase{"ReplaceWithoutAFile",
                  {"--pack", "N", "--like", "O", "--replace", "1="},
                  "option '--replace' takes N=FILE, an entry number from 1 and a file, not '1='"},
        UsageCase{"ConvertWithoutATarget",
                  {"--pack", "N", "--convert", "a.wav"},
                  "option '--convert' needs a format to convert into: '--format N' or '--like OLD'"},
        UsageCase{"LikeWithoutPack", {"--like", "O", "a"}, "option '--like' needs '--pack'"},
        UsageCase{
            "DecodeWithPack", {"--pack", "N", "-d", "a"}, "option '--decode' does not go with '--pack'"}),
    CaseName{});

// Many files under a small limit of open files: each is open only while
// it is read.
TEST(Pack, ManyFilesNeedFewDescriptors) {
  VELMEXT_SKIP_ON_WINDOWS(
      "a Linux limit on open files binds Wine's own descriptors, not the program's handles");
  TempDir dir;
  std::vector<std::string> files;
  for (int k = 0; k < 200; ++k) {
    files.push_back("f" + std::to_string(k));
    dir.write(files.back(), pattern_bytes(10, static_cast<unsigned>(k)));
  }
  const Outcome run = run_tool_with(
      [] {
        const rlimit limit{32, 32};
        setrlimit(RLIMIT_NOFILE, &limit);
      },
      with({"--pack", "NEW.VLM"}, files), dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const std::string made = dir.read("NEW.VLM");
  for (int k = 0; k < 200; ++k) EXPECT_EQ(entry_of(made, k + 1), pattern_bytes(10, static_cast<unsigned>(k)));
}

TEST(Pack, DryRunShowsTheArchiveAndWritesNothing) {
  TempDir dir;
  dir.write(archive_name, plain_archive(2, 20));
  write_wave(dir, "a.wav", 1, 11025, 16, 30);
  const Outcome run =
      run_tool({"--list", "--pack", "NEW.VLM", "--like", archive_name, "a.wav", "-"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out,
            "entry  start  length  content  source\n"
            "    1     96      30  wav /6   a.wav\n"
            "    2    126      20  kept     entry 2 of TALK.VLM\n"
            "total: 2 entries, 146 bytes, into NEW.VLM, format /6\n");
  EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{archive_name, "a.wav"}));
}

// Python reads what it is given: the packed archive by its own rules, the
// WAVs with its wave module, and the dry run's JSON document.
bool python_agrees(const TempDir& dir, const std::string& script, const std::vector<std::string>& args,
                   std::string* out = nullptr) {
  std::vector<std::string> command{"/bin/sh", "-c", "exec python3 -c \"$0\" \"$@\"", script};
  command.insert(command.end(), args.begin(), args.end());
  const Outcome python = run_program(command, dir.path());
  if (python.exit_status == 127) {
    if (std::getenv("CI") != nullptr) ADD_FAILURE() << "python3 is needed in CI";
    return true;
  }
  if (out) *out = python.out;
  EXPECT_EQ(python.err, "");
  return python.exit_status == 0;
}

constexpr const char* archive_reader = R"(
import sys, wave
archive = open(sys.argv[1], 'rb').read()
files = sys.argv[2:]
assert archive[20] == len(files) + 1, archive[20]
assert archive[:20] == bytes(20) and archive[21:32] == bytes(11)
end = 32 + 32 * len(files)
for k, name in enumerate(files, 1):
    record = archive[32 * k:32 * k + 32]
    start = int.from_bytes(record[16:19], 'little')
    length = int.from_bytes(record[20:23], 'little')
    assert start == end, (k, start, end)
    with wave.open(name, 'rb') as w:
        data = w.readframes(w.getnframes())
    assert archive[start:start + length] == data, k
    stem = name.rsplit('.', 1)[0][:15].encode()
    assert record[:16] == stem + bytes(16 - len(stem)), record[:16]
    end = start + length
assert len(archive) == end
)";

TEST(Pack, PythonReadsThePackedArchive) {
  TempDir dir;
  write_wave(dir, "first.wav", 2, 11025, 8, 400);
  write_wave(dir, "a_rather_long_name.wav", 2, 11025, 8, 802);
  write_wave(dir, "Third.wav", 2, 11025, 8, 2);
  const std::vector<std::string> files{"first.wav", "a_rather_long_name.wav", "Third.wav"};
  const Outcome run = run_tool(with({"--pack", "NEW.VLM"}, files), dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, " 3 entries packed into NEW.VLM\n");
  EXPECT_TRUE(python_agrees(dir, archive_reader, with({"NEW.VLM"}, files)));
  // And the tool's own extraction gives the same WAVs back.
  const Outcome back = run_tool({"-q", "NEW.VLM", "/5"}, dir.path());
  ASSERT_EQ(back.exit_status, 0) << back.err;
  for (std::size_t k = 0; k < files.size(); ++k) {
    EXPECT_TRUE(same_by_cmp(dir, "NEW.VLM_" + std::to_string(k + 1) + ".wav", files[k])) << files[k];
  }
}

constexpr const char* json_reader = R"(
import json, sys
doc = json.load(open(sys.argv[1]))
print(*doc)
for e in doc['entries']:
    print(*(f'{k}={e[k]}' for k in e))
print(doc['notes'])
)";

TEST(Pack, JsonDryRunIsOneDocument) {
  TempDir dir;
  dir.write(archive_name, plain_archive(1, 20));
  write_wave(dir, "a.wav", 1, 22050, 8, 30);
  dir.write("b.raw", "raw");
  const Outcome run =
      run_tool({"--json", "--pack", "NEW.VLM", "--like", archive_name, "-", "a.wav", "b.raw"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  dir.write("doc.json", run.out);
  std::string out;
  EXPECT_TRUE(python_agrees(dir, json_reader, {"doc.json"}, &out));
  if (out.empty()) return;
  EXPECT_EQ(out,
            "archive size count format entries notes\n"
            "entry=1 start=128 length=20 content=kept source=TALK.VLM old_entry=1 source_format=None\n"
            "entry=2 start=148 length=30 content=wav source=a.wav old_entry=None source_format=8 bit mono, "
            "22050 Hz\n"
            "entry=3 start=178 length=3 content=stored source=b.raw old_entry=None source_format=None\n"
            "[]\n");
  EXPECT_FALSE(dir.exists("NEW.VLM"));
}

}  // namespace
}  // namespace velmext::testing

namespace velmext::testing {
namespace {

// --convert against sox's own conversion of the same file: the samples of
// the packed entry and of sox's may differ by the two resamplers' filters
// and by the dither, within `tolerance` of the signal's RMS.
struct ConvertCase {
  const char* name;
  std::string source;  // sox's output options for the WAV to convert
  int option;
  std::string target;  // sox's options for the same format, raw
  double tolerance;
};

class Convert : public ::testing::TestWithParam<ConvertCase> {};

std::vector<double> samples_of(const std::string& raw, bool sixteen_bits) {
  std::vector<double> out;
  if (sixteen_bits) {
    for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
      const auto value = static_cast<std::int16_t>(static_cast<unsigned char>(raw[i]) |
                                                   static_cast<unsigned char>(raw[i + 1]) << 8);
      out.push_back(value / 32768.0);
    }
  } else {
    for (const char c : raw) out.push_back((static_cast<unsigned char>(c) - 128) / 128.0);
  }
  return out;
}

TEST_P(Convert, IsCloseToSoxsConversion) {
  VELMEXT_REQUIRE_SOX();
  const ConvertCase& c = GetParam();
  TempDir dir;
  ASSERT_TRUE(run_sox("-n " + c.source + " " + shell_quoted((dir / "in.wav").string()) +
                      " synth 1 sine 300 sine 1250 gain -6"));
  ASSERT_TRUE(run_sox(shell_quoted((dir / "in.wav").string()) + " " + c.target + " -t raw " +
                      shell_quoted((dir / "sox.raw").string())));
  const Outcome run = run_tool(
      {"--pack", "NEW.VLM", "--convert", "--format", std::to_string(c.option), "in.wav"}, dir.path());
  if (run.exit_status == 2 && run.err.find("libsoxr") != std::string::npos) GTEST_SKIP() << run.err;
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const bool sixteen = c.target.find("-b 16") != std::string::npos;
  const std::vector<double> ours = samples_of(entry_of(dir.read("NEW.VLM"), 1), sixteen);
  const std::vector<double> theirs = samples_of(dir.read("sox.raw"), sixteen);
  ASSERT_GT(theirs.size(), 1000U);
  ASSERT_LE(ours.size(), theirs.size() + 4);
  ASSERT_GE(ours.size() + 4, theirs.size());
  double difference = 0;
  double signal = 0;
  for (std::size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i) {
    difference += (ours[i] - theirs[i]) * (ours[i] - theirs[i]);
    signal += theirs[i] * theirs[i];
  }
  EXPECT_LT(std::sqrt(difference / signal), c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Pack, Convert,
                         ::testing::Values(ConvertCase{"StereoCdTo16BitMono", "-r 44100 -c 2 -b 16", 6,
                                                       "-r 11025 -c 1 -b 16 -e signed", 0.01},
                                           ConvertCase{"MonoToDitheredStereo8Bit", "-r 22050 -c 1 -b 16", 5,
                                                       "-r 11025 -c 2 -b 8 -e unsigned", 0.05},
                                           ConvertCase{"Wide24BitTo8BitMono", "-r 48000 -c 1 -b 24", 4,
                                                       "-r 22050 -c 1 -b 8 -e unsigned", 0.05}),
                         CaseName{});

// A build without the resampler (the Windows one) refuses --convert as a
// command line it does not take, before it opens anything.
TEST(Pack, ConvertIsDoneOrRefusedClearly) {
  TempDir dir;
  write_wave(dir, "cd.wav", 2, 44100, 16, 4000);
  const Outcome run = run_tool({"--pack", "NEW.VLM", "--convert", "-f6", "cd.wav"}, dir.path());
  if (run.exit_status == 0) {
    EXPECT_TRUE(dir.exists("NEW.VLM"));
    return;
  }
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err,
            "velmext: option '--convert' needs libsoxr, which this build was made without\n"
            "Try 'velmext --help' for more information.\n");
  EXPECT_FALSE(dir.exists("NEW.VLM"));
}

TEST(Pack, ConvertingTooFewFramesForOneGivesAnEmptyEntry) {
  TempDir dir;
  dir.write("a.wav", expected_wave(1, 22050, 8, "x"));
  const Outcome run = run_tool({"--pack", "NEW.VLM", "--convert", "-f3", "a.wav"}, dir.path());
  if (run.exit_status == 2 && run.err.find("libsoxr") != std::string::npos) GTEST_SKIP() << run.err;
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(entry_of(dir.read("NEW.VLM"), 1), "");
}

// Without --format, --convert converts into what OLD's entries suggest, as
// --list names it.
TEST(Pack, ConvertLikeAnArchiveTakesItsSuggestedFormat) {
  VELMEXT_REQUIRE_SOX();
  TempDir dir;
  ASSERT_TRUE(run_sox("-n -r 22050 -c 1 -b 8 -e unsigned -t raw " +
                      shell_quoted((dir / "voice.raw").string()) +
                      " synth 2 sine 200-900 sine 350 tremolo 6 80"));
  dir.write(archive_name, ArchiveBuilder(2).add_entry(1, dir.read("voice.raw")).bytes());
  const Outcome listing = run_tool({"--json", archive_name}, dir.path());
  ASSERT_EQ(listing.exit_status, 0) << listing.err;
  const std::size_t at = listing.out.find("\"option\": \"/");
  ASSERT_NE(at, std::string::npos) << listing.out;
  const char suggested = listing.out[at + 12];  // behind "/
  ASSERT_TRUE(suggested >= '1' && suggested <= '7') << listing.out;
  write_wave(dir, "cd.wav", 2, 44100, 16, 4000);
  const Outcome run =
      run_tool({"--json", "--pack", "NEW.VLM", "--like", archive_name, "--convert", "cd.wav"}, dir.path());
  if (run.exit_status == 2 && run.err.find("libsoxr") != std::string::npos) GTEST_SKIP() << run.err;
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_NE(run.out.find(std::string("\"format\": \"/") + suggested + "\","), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"content\": \"converted\""), std::string::npos) << run.out;
}

TEST(Pack, ConvertLeavesWavsOfTheTargetFormatAsTheyAre) {
  TempDir dir;
  const std::string samples = pattern_bytes(300);
  dir.write("a.wav", expected_wave(1, 11025, 16, samples));
  const Outcome run = run_tool({"--pack", "NEW.VLM", "--convert", "-f6", "a.wav"}, dir.path());
  if (run.exit_status == 2 && run.err.find("libsoxr") != std::string::npos) GTEST_SKIP() << run.err;
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(entry_of(dir.read("NEW.VLM"), 1), samples);
}

}  // namespace
}  // namespace velmext::testing
