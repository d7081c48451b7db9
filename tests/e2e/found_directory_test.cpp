// Where the outputs of an archive go: into the directory the archive was
// found in, as it stands on disk, whatever case the typed directory parts
// have; a run, --list and --json say the same place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "tool_under_test.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;
namespace fs = std::filesystem;

const std::string first_samples = pattern_bytes(700, 1);
const std::string second_samples = pattern_bytes(300, 2);

std::string two_entries() {
  return ArchiveBuilder(3).add_entry(1, first_samples).add_entry(2, second_samples).bytes();
}

std::string wav1(std::string_view samples) {
  return expected_header(1, 11025, 8, static_cast<std::uint32_t>(samples.size())) + std::string(samples);
}

constexpr const char* one_spelling_only =
    "the Windows file system holds no two names that differ only in letter case";

// Under the test's directory: the archive `d.x/talk` and its case twin
// `D.X/`, empty, side by side; `w/` to start from for "..".
struct TwinCase {
  const char* name;
  const char* cwd;                 // under the test's directory
  std::vector<std::string> words;  // behind the options; "{root}" is the test's directory
  std::vector<std::string> options;
  const char* shown_stem;  // the outputs' stem as the run shows it; "{root}" as above
  const char* written_in;  // where the outputs are, under the test's directory
};

std::string with_root(std::string text, const fs::path& root) {
  const std::string mark = "{root}";
  if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), root.string());
  return text;
}

class CaseTwinDirectories : public ::testing::TestWithParam<TwinCase> {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "d.x");
    fs::create_directories(dir / "D.X");
    fs::create_directories(dir / "w");
    write_file(dir / "d.x" / "talk", two_entries());
  }
  std::vector<std::string> args(std::vector<std::string> front) const {
    for (const std::string& option : GetParam().options) front.push_back(option);
    for (const std::string& word : GetParam().words) front.push_back(with_root(word, dir.path()));
    return front;
  }
  TempDir dir;
};

TEST_P(CaseTwinDirectories, TakeTheOutputsWhereTheArchiveWasFound) {
  VELMEXT_SKIP_ON_WINDOWS(one_spelling_only);
  const TwinCase& c = GetParam();
  // An output of an earlier run, in other letters: the one to replace.
  write_file(dir / c.written_in / "TALK_1.WAV", "an earlier output");
  const std::string stem = with_root(c.shown_stem, dir.path());
  const Outcome run = run_tool(args({"-f1"}), dir / c.cwd);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find(lines({"Writing " + stem + "_1.wav...", "Writing " + stem + "_2.wav..."})),
            std::string::npos)
      << run.out;
  EXPECT_EQ(read_file(dir / c.written_in / "TALK_1.WAV"), wav1(first_samples));
  EXPECT_EQ(read_file(dir / c.written_in / "TALK_2.wav"), wav1(second_samples));
  EXPECT_EQ(names_in(dir / c.written_in).count("TALK_1.wav"), 0U) << "a second spelling of the output";
  if (std::string(c.written_in) != "D.X") {
    EXPECT_TRUE(names_in(dir / "D.X").empty()) << "outputs in the twin of the archive's directory";
  }
}

TEST_P(CaseTwinDirectories, ListThemWhereTheRunWritesThem) {
  VELMEXT_SKIP_ON_WINDOWS(one_spelling_only);
  const TwinCase& c = GetParam();
  const std::string stem = with_root(c.shown_stem, dir.path());
  const Outcome listed = run_tool(args({"--list"}), dir / c.cwd);
  ASSERT_EQ(listed.exit_status, 0) << listed.err;
  EXPECT_NE(listed.out.find("  " + stem + "_2.wav  "), std::string::npos) << listed.out;
  const Outcome json = run_tool(args({"--json"}), dir / c.cwd);
  ASSERT_EQ(json.exit_status, 0) << json.err;
  EXPECT_NE(json.out.find("\"output\": \"" + stem + "_2.wav\""), std::string::npos) << json.out;
  EXPECT_TRUE(names_in(dir / "D.X").empty()) << "a listing writes nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CaseTwinDirectories,
    ::testing::Values(
        TwinCase{"Relative", ".", {"d.x/talk"}, {}, "d.x/TALK", "d.x"},
        TwinCase{"FromTheCurrentDirectory", ".", {"./d.x/talk"}, {}, "./d.x/TALK", "d.x"},
        TwinCase{"FromTheParent", "w", {"../d.x/talk"}, {}, "../d.x/TALK", "d.x"},
        TwinCase{"Absolute", "w", {"{root}/d.x/talk"}, {}, "{root}/d.x/TALK", "d.x"},
        TwinCase{"IntoAnOutputDirectory", "w", {"../d.x/talk"}, {"-o", "../D.X"}, "../D.X/TALK", "D.X"},
        TwinCase{"ThroughTheTwin", ".", {"D.X/../d.x/talk"}, {}, "D.X/../d.x/TALK", "d.x"}),
    CaseName{});

}  // namespace
}  // namespace velmext::testing
