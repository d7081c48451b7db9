// What the built tool writes for each entry: header, bytes, names, and the
// archive left as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;
using namespace std::string_literals;

const std::string signature = "Creative Voice File";

std::string signed_with(std::string_view rest) {
  std::string bytes = signature;
  bytes.append(rest);
  return bytes;
}

// 8 bit mono 11025 Hz: option 1.
std::string wav1(std::string_view samples) {
  return expected_header(1, 11025, 8, static_cast<std::uint32_t>(samples.size())) + std::string(samples);
}

class Extraction : public ::testing::Test {
 protected:
  Outcome extract(const std::string& archive, const std::vector<std::string>& args = {"talk", "/1"}) {
    dir.write("talk", archive);
    return run_tool(args, dir.path());
  }
  std::string output(int k) const { return dir.read("TALK_" + std::to_string(k) + ".wav"); }
  TempDir dir;
};

struct SizeCase {
  const char* name;
  std::size_t size;
};

class CopyBoundaries : public Extraction, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(CopyBoundaries, OutputIsHeaderAndExactlyTheEntry) {
  const std::string data = pattern_bytes(GetParam().size, static_cast<unsigned>(GetParam().size));
  const std::string archive =
      ArchiveBuilder(2).append("padding").add_entry(1, data).append("trailer").bytes();
  const Outcome run = extract(archive);
  ASSERT_EQ(run.exit_status, 0) << run.out;
  EXPECT_EQ(output(1), wav1(data));
}

INSTANTIATE_TEST_SUITE_P(Sizes, CopyBoundaries,
                         ::testing::Values(SizeCase{"Empty", 0}, SizeCase{"One", 1},
                                           SizeCase{"JustUnderABlock", 254}, SizeCase{"OneBlock", 255},
                                           SizeCase{"BlockAndOne", 256}, SizeCase{"TwoBlocks", 510},
                                           SizeCase{"Large", 300000},
                                           SizeCase{"SeveralCopyBuffers", 2500001}),
                         CaseName{});

struct SignatureCase {
  const char* name;
  std::string entry;
  std::string samples;
};

class CreativeVoiceSignature : public Extraction, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(CreativeVoiceSignature, OnlyTheExactSignatureIsLeftOut) {
  const Outcome run = extract(ArchiveBuilder(2).add_entry(1, GetParam().entry).bytes());
  ASSERT_EQ(run.exit_status, 0) << run.out;
  EXPECT_EQ(output(1), wav1(GetParam().samples));
}

INSTANTIATE_TEST_SUITE_P(Entries, CreativeVoiceSignature,
                         ::testing::Values(SignatureCase{"SignatureOnly", signature, ""},
                                           SignatureCase{"SignatureAndOneByte", signed_with("X"), "X"},
                                           SignatureCase{"OtherLetterCase", "creative voice file!",
                                                         "creative voice file!"},
                                           SignatureCase{"OneByteLate", std::string(" ").append(signature),
                                                         std::string(" ").append(signature)},
                                           SignatureCase{"WholeVocKeepsItsHeaderTail",
                                                         signed_with("\x1a\x1a\x00\x0a\x01\x29\x11"
                                                                     "\x01\x05\x00\x00\xa6\x00"
                                                                     "abc\x00"s),
                                                         "\x1a\x1a\x00\x0a\x01\x29\x11"
                                                         "\x01\x05\x00\x00\xa6\x00"
                                                         "abc\x00"s}),
                         CaseName{});

TEST_F(Extraction, EntryRunningPastTheEndGetsZeros) {
  ArchiveBuilder archive(3);
  archive.set_record(1, 0, 0).set_record(2, 0, 0);
  const std::uint32_t start = archive.size();
  archive.append("tail!");
  archive.set_record(1, start, 105);                  // 100 bytes past the end
  archive.set_record(2, archive.size() + 1000, 300);  // wholly beyond it
  ASSERT_EQ(extract(archive.bytes()).exit_status, 0);
  EXPECT_EQ(output(1), wav1("tail!" + std::string(100, '\0')));
  EXPECT_EQ(output(2), wav1(std::string(300, '\0')));
}

TEST_F(Extraction, LongEntryRunningFarPastTheEndGetsZeros) {
  ArchiveBuilder archive(2);
  const std::string tail = pattern_bytes(1500000, 7);
  archive.add_entry(1, tail);
  archive.set_record(1, archive.size() - static_cast<std::uint32_t>(tail.size()), 3000000);
  ASSERT_EQ(extract(archive.bytes()).exit_status, 0);
  EXPECT_EQ(output(1), wav1(tail + std::string(1500000, '\0')));
}

TEST_F(Extraction, ShortEntryBeforeAVocFileGetsAnEmptyOutput) {
  // Entry 1 is empty and sits right where entry 2, a Creative Voice File,
  // begins: its 19 compared bytes spell the signature.
  ArchiveBuilder archive(3);
  const std::string voc = signed_with(
      "\x1a\x1a\x00\x0a\x01\x29\x11"
      "\x01\x03\x00\x00\xa6\x00"
      "z"s);
  archive.add_entry(2, voc);
  archive.set_record(1, archive.size() - static_cast<std::uint32_t>(voc.size()), 5);
  ASSERT_EQ(extract(archive.bytes()).exit_status, 0);
  EXPECT_EQ(output(1), wav1(""));
  EXPECT_EQ(output(2), wav1(voc.substr(19)));
}

TEST_F(Extraction, ExistingOutputsAreReplacedWhole) {
  dir.write("TALK_1.wav", std::string(5000, 'L'));  // longer than the new output
  dir.write("TALK_2.wav", "short");
  ASSERT_EQ(
      extract(ArchiveBuilder(3).add_entry(1, "one").add_entry(2, std::string(600, 'g')).bytes()).exit_status,
      0);
  EXPECT_EQ(output(1), wav1("one"));
  EXPECT_EQ(output(2), wav1(std::string(600, 'g')));
}

TEST_F(Extraction, NamesRunUpTo254AndTheArchiveStaysUntouched) {
  const std::string archive = ArchiveBuilder(255).bytes();
  dir.write("talk", archive);
  chmod((dir / "talk").c_str(), 0644);
  struct stat before {};
  stat((dir / "talk").c_str(), &before);
  const Outcome run = run_tool({"talk", "/7"}, dir.path());
  ASSERT_EQ(run.exit_status, 0);
  EXPECT_TRUE(ends_with(run.out, lines({"Writing TALK_254.wav...", "", " 254 files extracted from TALK"})));
  EXPECT_EQ(dir.read("TALK_254.wav"), expected_header(2, 5500, 16, 0));
  EXPECT_FALSE(dir.exists("TALK_255.wav"));
  EXPECT_EQ(dir.read("talk"), archive);
  struct stat after {};
  stat((dir / "talk").c_str(), &after);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(Extraction, OutputsGoNextToTheArchive) {
  std::filesystem::create_directories(dir / "game" / "snds");
  write_file(dir / "game" / "snds" / "talk", ArchiveBuilder(2).add_entry(1, "hi").bytes());
  const Outcome run = run_tool({"game/snds/talk", "/1"}, dir.path());
  ASSERT_EQ(run.exit_status, 0);
  EXPECT_EQ(read_file(dir / "game" / "snds" / "TALK_1.wav"), wav1("hi"));
}

// --- Failures while writing outputs -------------------------------------

std::string two_entries() { return ArchiveBuilder(3).add_entry(1, "first").add_entry(2, "second").bytes(); }

TEST_F(Extraction, OutputNameThatIsADirectoryStopsTheRun) {
  std::filesystem::create_directory(dir / "TALK_2.wav");
  const Outcome run = extract(two_entries());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(ends_with(
      run.out, lines({"Writing TALK_2.wav..."}) + failure_report("Path/File access error", "2200:0020")));
  EXPECT_EQ(output(1), wav1("first"));
}

TEST_F(Extraction, ReadOnlyOutputStopsTheRun) {
  dir.write("talk", two_entries());
  dir.write("TALK_1.wav", "old");
  chmod(dir.path().c_str(), 0777);
  chmod((dir / "talk").c_str(), 0444);
  chmod((dir / "TALK_1.wav").c_str(), 0444);
  const Outcome run = run_tool_unprivileged({"talk", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(ends_with(run.out, failure_report("Path/File access error", "2200:0020"))) << run.out;
  EXPECT_EQ(output(1), "old");
}

TEST_F(Extraction, ReadOnlyDirectoryCannotTakeNewOutputs) {
  dir.write("talk", two_entries());
  chmod((dir / "talk").c_str(), 0444);
  chmod(dir.path().c_str(), 0555);
  const Outcome run = run_tool_unprivileged({"talk", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(ends_with(run.out, failure_report("Path/File access error", "2200:0020"))) << run.out;
}

TEST_F(Extraction, OutputLockedByAnotherProgramIsLeftUntouched) {
  dir.write("TALK_2.wav", "held by another program");
  const Outcome run = [&] {
    const LockHolder other_program(dir / "TALK_2.wav");
    EXPECT_TRUE(other_program.holding());
    return extract(two_entries());
  }();
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(ends_with(run.out, failure_report("Permission denied", "2200:0020")));
  EXPECT_EQ(output(1), wav1("first"));
  EXPECT_EQ(output(2), "held by another program");
}

TEST_F(Extraction, FullDiskStopsTheRunAndKeepsEarlierOutputs) {
  // A file-size limit that leaves room for the first output only: the
  // second one's samples run into it as into a full disk.
  dir.write("talk", two_entries());
  dir.write("TALK_2.wav", "an output of an earlier run");
  const Outcome run = run_tool_with(
      [] {
        const rlimit limit{44 + 5, 44 + 5};
        setrlimit(RLIMIT_FSIZE, &limit);
      },
      {"talk", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(
      ends_with(run.out, lines({"Writing TALK_2.wav..."}) + failure_report("Disk full", "2200:0050")));
  EXPECT_EQ(output(1), wav1("first"));
  EXPECT_EQ(output(2), "an output of an earlier run");
}

TEST_F(Extraction, OutputLinkedToTheArchiveNeverWritesIntoIt) {
  const std::string archive = two_entries();
  std::filesystem::create_symlink("talk", dir / "TALK_1.wav");
  const Outcome run = extract(archive);
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(ends_with(run.out, failure_report("Path/File access error", "2200:0020")));
  EXPECT_EQ(dir.read("talk"), archive);
}

}  // namespace
}  // namespace velmext::testing
