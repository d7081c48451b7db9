// Damaged archives, odd names and input that stops short, through the
// built binary: the behaviour stays the documented one, never a crash or a
// hang.
#include <gtest/gtest.h>

#include <random>

#include "archive_builder.hpp"
#include "archive_model.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "tool_under_test.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;
using namespace std::string_literals;

// Random bytes whose records may point anywhere, with entry lengths kept
// below 4 KiB so that a run writes little.
std::string damaged_archive(std::size_t size, std::mt19937& random) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFFU);
  for (std::size_t record = 32; record + 23 <= size; record += 32) {
    bytes[record + 21] = static_cast<char>(bytes[record + 21] & 0x0F);
    bytes[record + 22] = 0;
  }
  return bytes;
}

void expect_outputs_follow_the_model(const TempDir& dir, const std::string& archive) {
  for (int k = 1; k <= model_entry_count(archive); ++k) {
    ASSERT_EQ(dir.read("A_" + std::to_string(k) + ".wav"), model_output(archive, k, 1, 11025, 8))
        << "entry " << k;
  }
  EXPECT_FALSE(dir.exists("A_" + std::to_string(std::max(model_entry_count(archive), 0) + 1) + ".wav"));
}

TEST(DamagedArchives, EverySizeFromEmptyUpIsExtractedByTheRule) {
  std::mt19937 random(20261222);
  std::vector<std::size_t> sizes;
  for (std::size_t n = 0; n <= 200; ++n) sizes.push_back(n);
  for (const std::size_t n : {255U, 256U, 1000U, 4096U, 8159U, 8160U, 8161U, 20000U}) sizes.push_back(n);
  for (const std::size_t size : sizes) {
    SCOPED_TRACE("archive of " + std::to_string(size) + " bytes");
    TempDir dir;
    const std::string archive = damaged_archive(size, random);
    dir.write("a", archive);
    const Outcome run = run_tool({"a", "/1"}, dir.path(), {}, std::chrono::seconds(30));
    ASSERT_EQ(run.exit_status, 0) << run.out;
    EXPECT_TRUE(ends_with(run.out, summary(std::max(model_entry_count(archive), 0), "A")));
    expect_outputs_follow_the_model(dir, archive);
    EXPECT_EQ(dir.read("a"), archive);
  }
}

TEST(DamagedArchives, RecordsPointingAtTheDirectoryAndBeyond) {
  TempDir dir;
  ArchiveBuilder archive(5);
  archive.set_record(1, 0, 100);        // the header and the directory itself
  archive.set_record(2, 16777215, 16);  // the last possible offset
  archive.set_record(3, 60, 4000);      // across everything
  archive.set_record(4, 150, 0);        // empty, past the end
  archive.poke(20, 5);
  dir.write("a", archive.bytes());
  const Outcome run = run_tool({"a", "/1"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.out;
  expect_outputs_follow_the_model(dir, archive.bytes());
}

struct NameCase {
  const char* name;
  std::string file;    // the name on disk
  std::string output;  // the first output's name
  // What the Windows build reports instead, where, and why.
  const char* windows_report = nullptr;
  const char* windows_address = nullptr;
};

class OddNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(OddNames, AreUsedAsBytes) {
  TempDir dir;
  dir.write(GetParam().file, ArchiveBuilder(2).add_entry(1, "x").bytes());
  const Outcome run = run_tool({GetParam().file, "/1"}, dir.path());
  if (tool_is_windows() && GetParam().windows_report != nullptr) {
    EXPECT_EQ(run.exit_status, 255) << run.out;
    EXPECT_TRUE(ends_with(run.out, failure_report(GetParam().windows_report, GetParam().windows_address)))
        << run.out;
    return;
  }
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_TRUE(dir.exists(GetParam().output));
}

// Windows refuses control characters in names (Wine lists the Linux file,
// which it cannot then open), and its names are Unicode: bytes that are
// not UTF-8 name no file at all.
INSTANTIATE_TEST_SUITE_P(
    Names, OddNames,
    ::testing::Values(NameCase{"ControlBytes", "t\x01k\x1b", "T\x01K\x1b_1.wav", "Bad file name",
                               "1100:0020"},
                      NameCase{"NotUtf8", "\xff\xfe\xe9", "\xff\xfe\xe9_1.wav", "Bad file name", "1100:0010"},
                      NameCase{"Utf8", "r\xc3\xa9plique", "R\xc3\xa9PLIQUE_1.wav"},
                      NameCase{"Long", std::string(240, 'n'), std::string(240, 'N') + "_1.wav"}),
    CaseName{});

TEST(OddNames, OverlongNamesAreRefused) {
  TempDir dir;
  for (const std::size_t length : {256U, 1000U, 5000U}) {
    const Outcome run = run_tool({std::string(length, 'n'), "/1"}, dir.path());
    EXPECT_EQ(run.exit_status, 255) << length;
    EXPECT_TRUE(ends_with(run.out, failure_report("Bad file name", "1100:0010"))) << length;
  }
}

TEST(ShortInput, EndingAnywhereIsReportedNeverHangs) {
  TempDir dir;
  dir.write("talk", ArchiveBuilder(2).add_entry(1, "x").bytes());
  const std::string full = "talk\r\n5,6\n\"5\"\n";
  // Per cut: a partial name is not found (1); a line the input ends in
  // front of is a failure (255); a last line without its end still counts,
  // so "5" and an unclosed "\"5" complete the run (0).
  const std::vector<int> expected{255, 1, 1, 1, 255, 255, 255, 0, 255, 255, 255, 255, 0, 0, 0};
  ASSERT_EQ(expected.size(), full.size() + 1);
  for (std::size_t cut = 0; cut <= full.size(); ++cut) {
    SCOPED_TRACE("input cut after " + std::to_string(cut) + " bytes");
    const Outcome run = run_tool({}, dir.path(), full.substr(0, cut), std::chrono::seconds(10));
    EXPECT_EQ(run.exit_status, expected[cut]) << run.out;
    if (expected[cut] == 255) {
      EXPECT_TRUE(ends_with(run.out, failure_report("Input past end of file", "1000:0030"))) << run.out;
    }
  }
}

}  // namespace
}  // namespace velmext::testing
