// Whole --pack runs over the real POSIX file system with each file
// operation failed in turn: every one ends with status 255 and one line
// naming a file, and leaves the new archive, the old one and every file
// packed as they were, with no temporary file and no descriptor left.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "faulty_platform.hpp"
#include "memory_platform.hpp"
#include "open_descriptors.hpp"
#include "platform/posix/posix_file_system.hpp"
#include "run/tool.hpp"
#include "temp_dir.hpp"

namespace velmext::testing {
namespace {

// Packs real files in a temporary directory, failing one file operation at a time. A snapshot maps
// each name in the directory to its whole contents; after a failed run a second one must equal it,
// so a changed, lost or added file shows as a difference. An unfailed run comes first, to count
// the operations and show that the target does change. The console is not wrapped, so its
// operations are neither counted nor failed.
std::map<std::string, std::string> contents_of(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : names_in(dir.path())) files[name] = dir.read(name);
  return files;
}

using velmext::testing::PrintTo;

struct PackFaultCase {
  const char* name;
  std::vector<std::string> args;  // with the files of the fixture
  // Must name a file that SetUp writes, because the test looks it up in the snapshot with at(),
  // which throws for a missing key.
  std::string target;             // the archive written
};

class PackFaults : public ::testing::TestWithParam<PackFaultCase> {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    // The cases give bare file names, which resolve only while this is the current directory.
    std::filesystem::current_path(dir_.path());
    dir_.write("OLD.VLM", ArchiveBuilder(4)
                              .add_entry(1, pattern_bytes(3000, 1))
                              .add_entry(2, pattern_bytes(2000, 2))
                              .add_entry(3, pattern_bytes(1000, 3))
                              .bytes());
    dir_.write("a.wav", expected_wave(1, 11025, 8, pattern_bytes(1500, 4)));
    dir_.write("b.raw", pattern_bytes(700, 5));
    dir_.write("NEW.VLM", "what NEW held before");
  }
  // Called before dir_ is destroyed, so the process has left the directory by then.
  void TearDown() override { std::filesystem::current_path(previous_); }

  int run(FaultPlan& plan, std::string& diagnostics) {
    ScriptedConsole console;
    PosixFileSystem disk;
    FaultyFileSystem files(disk, plan);
    Platform platform{console, files};
    // The views point into the strings of the test parameter, which outlives the run.
    const std::vector<std::string_view> args(GetParam().args.begin(), GetParam().args.end());
    const int status = run_command_line(args, platform);
    diagnostics = console.diagnostics();
    return status;
  }

  TempDir dir_;
  std::filesystem::path previous_;
};

TEST_P(PackFaults, EveryFailedOperationWritesNothing) {
  const auto before = contents_of(dir_);
  const int descriptors = open_descriptors();
  FaultPlan never(0, ErrorKind::none);
  std::string diagnostics;
  ASSERT_EQ(run(never, diagnostics), 0) << diagnostics;
  const std::string& target = GetParam().target;
  const std::string packed = dir_.read(target);
  // Were the packed archive equal to the old one, the comparisons below would pass even after a
  // run that had replaced it.
  ASSERT_NE(packed, before.at(target));
  const int operations = never.operations();
  // Keeps the loops below from passing with few runs or none.
  ASSERT_GT(operations, 10);

  for (const ErrorKind error :
       {ErrorKind::disk_full, ErrorKind::device_io_error, ErrorKind::permission_denied}) {
    for (int k = 1; k <= operations; ++k) {
      // Needed from the first pass on, as the clean run has already replaced the target. It
      // rewrites files but removes none, so a leftover file would fail the later comparisons too.
      for (const auto& [name, bytes] : before) dir_.write(name, bytes);
      FaultPlan plan(k, error);
      const int status = run(plan, diagnostics);
      // Set after the run, because the plan can name the struck operation only then.
      SCOPED_TRACE("operation " + std::to_string(k) + " (" + plan.struck() + ") failing with " +
                   std::string(message_of(error)));
      EXPECT_EQ(status, 255);
      EXPECT_EQ(std::count(diagnostics.begin(), diagnostics.end(), '\n'), 1) << diagnostics;
      EXPECT_EQ(diagnostics.rfind("velmext: ", 0), 0U) << diagnostics;
      EXPECT_EQ(contents_of(dir_), before) << "a file changed, or a temporary file was left";
      EXPECT_EQ(open_descriptors(), descriptors);
    }
  }
}

// In the last case the target is also the archive read through --like, so a failed run must leave
// its own source whole.
INSTANTIATE_TEST_SUITE_P(
    Pack, PackFaults,
    ::testing::Values(PackFaultCase{"Files", {"--pack", "NEW.VLM", "a.wav", "b.raw"}, "NEW.VLM"},
                      PackFaultCase{"LikeWithDash",
                                    {"--pack", "NEW.VLM", "--like", "OLD.VLM", "-", "a.wav", "b.raw"},
                                    "NEW.VLM"},
                      PackFaultCase{"ReplaceInPlace",
                                    {"--pack", "OLD.VLM", "--like", "OLD.VLM", "--replace", "2=a.wav"},
                                    "OLD.VLM"}),
    CaseName{});

}  // namespace
}  // namespace velmext::testing
