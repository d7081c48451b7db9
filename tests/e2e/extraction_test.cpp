// What the built tool writes for each entry: header, bytes, names, and the
// archive left as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "archive_builder.hpp"
#include "bound_user.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "tool_under_test.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;
using namespace std::string_literals;

// These are 19 characters. In a .voc file a 0x1a byte follows them, and the tests below count that
// byte as a sample, not as part of the signature.
const std::string signature = "Creative Voice File";

// `rest` is appended by length, so zero bytes inside it survive, provided the caller passes a
// std::string (the `s` literals below). A bare char literal would be cut at its first zero.
std::string signed_with(std::string_view rest) {
  std::string bytes = signature;
  bytes.append(rest);
  return bytes;
}

// 8 bit mono 11025 Hz: option 1.
std::string wav1(std::string_view samples) {
  // The data size in the header comes from the samples expected, so comparing a whole output with
  // this string checks its header, its bytes and its length at once.
  return expected_header(1, 11025, 8, static_cast<std::uint32_t>(samples.size())) + std::string(samples);
}

// The archive is stored as `talk` and the outputs are read as `TALK_1.wav` and so on, so a test
// that reads one also checks that the tool writes the stem in capitals.
class Extraction : public ::testing::Test {
 protected:
  // Runs the tool with the test's directory as its current directory, so `args` can name the
  // archive by its bare name. The default `/1` is the format `wav1` describes; a test that passes
  // another option needs another expected header.
  Outcome extract(const std::string& archive, const std::vector<std::string>& args = {"talk", "/1"}) {
    dir.write("talk", archive);
    return run_tool(args, dir.path());
  }
  std::string output(int k) const { return dir.read("TALK_" + std::to_string(k) + ".wav"); }
  // GoogleTest builds a new fixture object for each test, so outputs of one test cannot satisfy
  // the checks of the next.
  TempDir dir;
};

struct SizeCase {
  const char* name;
  std::size_t size;
};

// `Extraction` already derives from `Test`, so the parameter comes in through
// `WithParamInterface`; `TestWithParam` would bring in a second `Test` base.
class CopyBoundaries : public Extraction, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(CopyBoundaries, OutputIsHeaderAndExactlyTheEntry) {
  const std::string data = pattern_bytes(GetParam().size, static_cast<unsigned>(GetParam().size));
  // The entry has other bytes on both sides, so a copy that starts too early or runs too far
  // brings in letters of "padding" or "trailer" and fails the comparison. The builder is given one
  // more than the last entry number: 2 for entry 1.
  const std::string archive =
      ArchiveBuilder(2).append("padding").add_entry(1, data).append("trailer").bytes();
  const Outcome run = extract(archive);
  // An assertion, so that a failed run ends the test with the tool's own text and not with a
  // mismatch of up to 2.5 MB of samples.
  ASSERT_EQ(run.exit_status, 0) << run.out;
  EXPECT_EQ(output(1), wav1(data));
}

// Sizes at the edges of the tool's reads and writes: the 19 bytes compared
// with the signature, the largest read served from the read cache (4 KiB)
// and its 64 KiB blocks, and the 256 KiB copy buffer, whose first write
// ends 44 bytes (the header) before the output's first 256 KiB; and a MiB.
constexpr std::size_t mib = 1024 * 1024;
// An entry of copy_block - 44 = 262144 - 44 = 262100 bytes makes an output of exactly 262144 bytes
// once the 44 byte header is in front.
constexpr std::size_t copy_block = 256 * 1024;

// Limits are tried at the value and one beside it, such as 18 and 19 or 4096 and 4097. The last
// size is no multiple of a block: 2500001 = 9 * 262144 + 140705, so a partly filled block ends the
// copy.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CopyBoundaries,
    ::testing::Values(SizeCase{"Empty", 0}, SizeCase{"One", 1}, SizeCase{"ShorterThanTheSignature", 18},
                      SizeCase{"AsLongAsTheSignature", 19}, SizeCase{"LargestCachedRead", 4096},
                      SizeCase{"OneOverTheCachedRead", 4097}, SizeCase{"CacheBlock", 65536},
                      SizeCase{"CopyBlockLessTheHeader", copy_block - 44}, SizeCase{"CopyBlock", copy_block},
                      SizeCase{"CopyBlockAndOne", copy_block + 1}, SizeCase{"Large", 300000},
                      SizeCase{"CopyBufferLessTheHeader", mib - 44}, SizeCase{"CopyBuffer", mib},
                      SizeCase{"CopyBufferAndOne", mib + 1}, SizeCase{"SeveralCopyBuffers", 2500001}),
    CaseName{});

struct SignatureCase {
  const char* name;
  // The bytes stored in the archive; `samples` is what must follow the header in the output. Both
  // are std::string because the last case holds zero bytes.
  std::string entry;
  std::string samples;
};

class CreativeVoiceSignature : public Extraction, public ::testing::WithParamInterface<SignatureCase> {};

// The signature goes only when the entry starts with exactly those 19 bytes, and the header then
// counts what is left: "SignatureAndOneByte" stores 20 bytes and gets a data size of 1.
TEST_P(CreativeVoiceSignature, OnlyTheExactSignatureIsLeftOut) {
  const Outcome run = extract(ArchiveBuilder(2).add_entry(1, GetParam().entry).bytes());
  ASSERT_EQ(run.exit_status, 0) << run.out;
  EXPECT_EQ(output(1), wav1(GetParam().samples));
}

// In the last case 36 bytes are stored and 17 expected, as nothing but the signature is removed.
// Its literal is split before "abc" for a reason: a, b and c are hex digits, and `\x00abc` would
// be read as one escape.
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

// An entry whose record reaches past the archive's end: the bytes the
// archive holds, then zeros.
struct PastTheEndCase {
  const char* name;
  std::size_t inside;  // bytes of the entry at the archive's end
  std::uint32_t gap;   // bytes from the archive's end to the entry's start, when none is inside
  // The length the record claims. It must not be below `inside`, since the test computes `length -
  // inside` without a sign and would ask for a huge run of zeros.
  std::uint32_t length;
};

class PastTheEnd : public Extraction, public ::testing::WithParamInterface<PastTheEndCase> {};

TEST_P(PastTheEnd, EntryGetsZerosForTheMissingBytes) {
  const PastTheEndCase& c = GetParam();
  ArchiveBuilder archive(2);
  // With `inside` 0 this is empty, and the append below adds nothing.
  const std::string held = pattern_bytes(c.inside, 7);
  archive.append(held);
  // The size is taken after the append, so the held bytes are the archive's last ones. With 5
  // inside, the entry starts 5 bytes before the end; with none inside, it starts `gap` bytes after
  // it.
  const std::uint32_t start =
      c.inside > 0 ? archive.size() - static_cast<std::uint32_t>(c.inside) : archive.size() + c.gap;
  // The record is set by hand because `add_entry` takes the entry's bytes themselves and so has no
  // way to claim more than it is given.
  archive.set_record(1, start, c.length);
  const Outcome run = extract(archive.bytes());
  ASSERT_EQ(run.exit_status, 0) << run.out;
  // "PartlyInside" expects 5 pattern bytes and 105 - 5 = 100 zeros, under a header that states all
  // 105.
  EXPECT_EQ(output(1), wav1(held + std::string(c.length - c.inside, '\0')));
}

// In the last case the held bytes end after 1500000 = 5 * 262144 + 189280 bytes, so the change to
// zeros falls inside a copy block, and more blocks of zeros follow.
INSTANTIATE_TEST_SUITE_P(
    Entries, PastTheEnd,
    ::testing::Values(PastTheEndCase{"PartlyInside", 5, 0, 105}, PastTheEndCase{"StartingAtTheEnd", 0, 0, 50},
                      PastTheEndCase{"WhollyBeyond", 0, 1000, 300},
                      PastTheEndCase{"LongAndFarPastAcrossCopyBuffers", 1500000, 0, 3000000}),
    CaseName{});

// The comparison looks at 19 bytes of the archive even where the record claims fewer. Entry 1
// claims 5, so leaving out 19 must give no samples at all and not a length below zero.
TEST_F(Extraction, ShortEntryBeforeAVocFileGetsAnEmptyOutput) {
  // Entry 1 is empty and sits right where entry 2, a Creative Voice File,
  // begins: its 19 compared bytes spell the signature.
  ArchiveBuilder archive(3);
  const std::string voc = signed_with(
      "\x1a\x1a\x00\x0a\x01\x29\x11"
      "\x01\x03\x00\x00\xa6\x00"
      "z"s);
  // This has to come before the record of entry 1: the start of entry 2 is found as the archive's
  // size less the size of `voc`, which holds only while `voc` is the last thing added.
  archive.add_entry(2, voc);
  archive.set_record(1, archive.size() - static_cast<std::uint32_t>(voc.size()), 5);
  ASSERT_EQ(extract(archive.bytes()).exit_status, 0);
  EXPECT_EQ(output(1), wav1(""));
  // Of the 19 + 14 = 33 stored bytes the 14 behind the signature remain, so the odd entry in front
  // does not disturb the proper one.
  EXPECT_EQ(output(2), wav1(voc.substr(19)));
}

TEST_F(Extraction, ExistingOutputsAreReplacedWhole) {
  // The new output has 44 + 3 = 47 bytes. Were the file only overwritten from its start, 4953 old
  // bytes would stay behind it.
  dir.write("TALK_1.wav", std::string(5000, 'L'));  // longer than the new output
  dir.write("TALK_2.wav", "short");
  ASSERT_EQ(
      extract(ArchiveBuilder(3).add_entry(1, "one").add_entry(2, std::string(600, 'g')).bytes()).exit_status,
      0);
  EXPECT_EQ(output(1), wav1("one"));
  EXPECT_EQ(output(2), wav1(std::string(600, 'g')));
}

// No entry is added, so each of the 254 outputs is a header with a data size of 0.
TEST_F(Extraction, NamesRunUpTo254AndTheArchiveStaysUntouched) {
  const std::string archive = ArchiveBuilder(255).bytes();
  dir.write("talk", archive);
  // The archive is writable, so file rights are not what keeps it unchanged.
  chmod((dir / "talk").c_str(), 0644);
  struct stat before {};
  stat((dir / "talk").c_str(), &before);
  const Outcome run = run_tool({"talk", "/7"}, dir.path());
  ASSERT_EQ(run.exit_status, 0);
  EXPECT_TRUE(ends_with(run.out, lines({"Writing TALK_254.wav...", "", " 254 files extracted from TALK"})));
  EXPECT_EQ(dir.read("TALK_254.wav"), expected_header(2, 5500, 16, 0));
  // Guards the upper end: a builder given 255 stands for entries 1 to 254.
  EXPECT_FALSE(dir.exists("TALK_255.wav"));
  EXPECT_EQ(dir.read("talk"), archive);
  struct stat after {};
  stat((dir / "talk").c_str(), &after);
  // Equal bytes alone would not show a rewrite with the same content; the modification time,
  // compared to the nanosecond, does.
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// The run starts two directories above the archive, so an output placed in the current directory
// would be missed by the check.
TEST_F(Extraction, OutputsGoNextToTheArchive) {
  std::filesystem::create_directories(dir / "game" / "snds");
  write_file(dir / "game" / "snds" / "talk", ArchiveBuilder(2).add_entry(1, "hi").bytes());
  const Outcome run = run_tool({"game/snds/talk", "/1"}, dir.path());
  ASSERT_EQ(run.exit_status, 0);
  EXPECT_EQ(read_file(dir / "game" / "snds" / "TALK_1.wav"), wav1("hi"));
}

// --- Failures while writing outputs -------------------------------------

std::string two_entries() { return ArchiveBuilder(3).add_entry(1, "first").add_entry(2, "second").bytes(); }

// What stands where one output should go; each stops the run there with
// "Path/File access error" and leaves that place as it was.
struct BlockedOutputCase {
  const char* name;
  int blocked;           // the output that cannot be written
  bool bound_by_rights;  // refused by file rights, which root passes
  // A plain function pointer, so the cases can pass only lambdas without captures. It is called
  // once the archive is in place, with the directory the run will use.
  void (*arrange)(const std::filesystem::path& dir);
  // The reason to skip the case on Windows; null, the default, lets it run there too.
  const char* not_on_windows = nullptr;
};

// Not built on `Extraction`, because the directory is chosen while the test runs: a case bound by
// file rights uses the one of the `BoundUser`.
class BlockedOutput : public ::testing::TestWithParam<BlockedOutputCase> {};

// What a path holds, as far as a test can tell it apart.
std::string what_stands_at(const std::filesystem::path& path) {
  std::error_code error;
  // `symlink_status` does not follow links. With `status` the link to the archive would look like
  // a regular file, and its replacement by a copy could go unnoticed. The error code keeps a
  // missing path from throwing; it ends in "nothing".
  const auto status = std::filesystem::symlink_status(path, error);
  if (std::filesystem::is_symlink(status)) return "link to " + std::filesystem::read_symlink(path).string();
  if (std::filesystem::is_directory(status)) return "directory";
  if (std::filesystem::is_regular_file(status)) return "file holding " + read_file(path);
  return "nothing";
}

TEST_P(BlockedOutput, StopsTheRunThereAndLeavesItAsItWas) {
  const BlockedOutputCase& c = GetParam();
  VELMEXT_SKIP_ON_WINDOWS(c.not_on_windows);
  std::optional<BoundUser> user;
  // On Windows the read-only attribute binds every user, root under Wine
  // included.
  if (c.bound_by_rights && !tool_is_windows()) {
    // Root passes file rights, so these cases need a user who is bound by them. Where none can be
    // had, `unavailable` gives the reason and the test is skipped.
    user.emplace();
    if (!user->unavailable().empty()) GTEST_SKIP() << user->unavailable();
  }
  const TempDir own;
  const TempDir& dir = user ? user->dir() : own;
  const std::string archive = two_entries();
  dir.write("talk", archive);
  chmod((dir / "talk").c_str(), 0444);
  // Comes after the archive is written, since a case may take away the right to create files in
  // the directory.
  c.arrange(dir.path());
  const std::string blocked = "TALK_" + std::to_string(c.blocked) + ".wav";
  // Taken after `arrange` and before the run, so it describes the obstacle itself.
  const std::string before = what_stands_at(dir / blocked);

  const Outcome run = user ? user->run({"talk", "/1"}) : run_tool({"talk", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(ends_with(
      run.out, lines({"Writing " + blocked + "..."}) + failure_report("Path/File access error", "2200:0020")))
      << run.out;
  if (c.blocked == 2) {
    EXPECT_EQ(dir.read("TALK_1.wav"), wav1("first"));
  }
  EXPECT_EQ(what_stands_at(dir / blocked), before);
  // For output 1 the run must stop and not go on to output 2. With output 2 blocked the condition
  // is false whatever stands there, as the obstacle itself has that name.
  EXPECT_FALSE(c.blocked == 1 && dir.exists("TALK_2.wav"));
  EXPECT_EQ(dir.read("talk"), archive);
}

INSTANTIATE_TEST_SUITE_P(
    Places, BlockedOutput,
    ::testing::Values(BlockedOutputCase{"DirectoryOfThatName", 2, false,
                                        [](const std::filesystem::path& dir) {
                                          std::filesystem::create_directory(dir / "TALK_2.wav");
                                        }},
                      // The archive itself is never written, not even as root.
                      BlockedOutputCase{"LinkToTheArchive", 1, false,
                                        [](const std::filesystem::path& dir) {
                                          // The target is relative and is resolved from the link's
                                          // own directory, so it names the archive beside it.
                                          std::filesystem::create_symlink("talk", dir / "TALK_1.wav");
                                        }},
                      BlockedOutputCase{"ReadOnlyOutput", 1, true,
                                        [](const std::filesystem::path& dir) {
                                          write_file(dir / "TALK_1.wav", "old");
                                          chmod((dir / "TALK_1.wav").c_str(), 0444);
                                          // The directory is left open to all, so only the rights
                                          // of the file stand in the way. A tool that deleted or
                                          // renamed the old file would succeed here, and the test
                                          // would see "old" gone.
                                          chmod(dir.c_str(), 0777);
                                        }},
                      BlockedOutputCase{
                          "ReadOnlyDirectory", 1, true,
                          [](const std::filesystem::path& dir) { chmod(dir.c_str(), 0555); },
                          "a directory's read-only attribute keeps no files out on Windows, and "
                          "Wine runs only as the owner of its prefix, so no other user's rights "
                          "can be tried"}),
    CaseName{});

TEST_F(Extraction, OutputLockedByAnotherProgramIsLeftUntouched) {
  dir.write("TALK_2.wav", "held by another program");
  // The lambda limits the lock to the run: `other_program` is destroyed on return, so the checks
  // below read the file unlocked.
  const Outcome run = [&] {
    const LockHolder other_program(dir / "TALK_2.wav");
    // `ASSERT_TRUE` would not compile here, because it returns without a value and this lambda
    // returns an `Outcome`.
    EXPECT_TRUE(other_program.holding());
    return extract(two_entries());
  }();
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(ends_with(run.out, failure_report("Permission denied", "2200:0020")));
  EXPECT_EQ(output(1), wav1("first"));
  EXPECT_EQ(output(2), "held by another program");
}

TEST_F(Extraction, FullDiskStopsTheRunAndKeepsEarlierOutputs) {
  VELMEXT_SKIP_ON_WINDOWS(full_disk_stand_in);
  // A file-size limit that leaves room for the first output only: the
  // second one's samples run into it as into a full disk.
  dir.write("talk", two_entries());
  dir.write("TALK_2.wav", "an output of an earlier run");
  const Outcome run = run_tool_with(
      [] {
        // The first output has 44 + 5 = 49 bytes and just fits. The second, with the six letters
        // of "second", needs 50 and fails on its last byte.
        const rlimit limit{44 + 5, 44 + 5};
        // Writing beyond this limit also raises SIGXFSZ, which ends a process by default, so the
        // tool must get past the signal to print its report.
        setrlimit(RLIMIT_FSIZE, &limit);
      },
      {"talk", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(
      ends_with(run.out, lines({"Writing TALK_2.wav..."}) + failure_report("Disk full", "2200:0050")));
  EXPECT_EQ(output(1), wav1("first"));
  // The earlier file survives a failure in the middle of the samples, so the tool may not empty it
  // before the new output is complete.
  EXPECT_EQ(output(2), "an output of an earlier run");
}

}  // namespace
}  // namespace velmext::testing
