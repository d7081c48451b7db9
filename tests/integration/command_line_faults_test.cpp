// Listings, output directories and command lines the tool does not take,
// over the in-memory platform with each console and file operation failed
// in turn.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "archive_builder.hpp"
#include "faulty_platform.hpp"
#include "memory_platform.hpp"
#include "platform/failure.hpp"
#include "run/tool.hpp"
#include "voc_writer.hpp"

namespace velmext::testing {
namespace {

// Runs the tool's command line whole, against a file system in memory and a scripted console.
// run_in_memory makes one run and returns what it left: status, both output streams, the operation
// struck and the files. The fault tests first run with a plan that fails nothing, to count the
// operations, then repeat the run once for each operation number with that one failing. Each run
// has its own console and files; this constant archive is what the tests share.
const std::string archive = ArchiveBuilder(3)
                                .add_entry(1, pattern_bytes(300))
                                .add_entry(2, VocWriter().sound(131, 0, "voice").bytes())
                                .bytes();

struct RunResult {
  int status = 0;
  std::string out;
  std::string err;
  std::string struck;
  int operations = 0;
  // Kept with the result because the tests ask, after the run, which outputs and directories were
  // made and whether a file is still open.
  MemoryFileSystem files;
};

RunResult run_in_memory(const std::vector<std::string_view>& arguments, FaultPlan& plan) {
  RunResult result;
  result.files.add("A", archive);
  ScriptedConsole console;
  FaultyConsole faulty_console(console, plan);
  // Console and files take the same plan, so one count runs over the operations of both and a
  // number k can fall on either.
  FaultyFileSystem faulty_files(result.files, plan);
  Platform platform{faulty_console, faulty_files};
  result.status = run_command_line(arguments, platform);
  result.out = console.output();
  result.err = console.diagnostics();
  result.struck = plan.struck();
  result.operations = plan.operations();
  return result;
}

TEST(ListingFaults, EveryFailedOperationIsReportedOnStandardError) {
  const std::vector<std::string_view> arguments{"--list", "a", "/1"};
  FaultPlan never(0, ErrorKind::none);
  const RunResult clean = run_in_memory(arguments, never);
  ASSERT_EQ(clean.status, 0) << clean.err;
  ASSERT_EQ(clean.err, "");
  for (const ErrorKind error : {ErrorKind::device_io_error, ErrorKind::disk_full}) {
    // Numbering starts at 1, since 0 is given to the plan that strikes nothing. If the clean run
    // counted 9 operations, the two errors would make 18 failing runs.
    for (int k = 1; k <= clean.operations; ++k) {
      FaultPlan plan(k, error);
      const RunResult failed = run_in_memory(arguments, plan);
      SCOPED_TRACE("operation " + std::to_string(k) + " (" + failed.struck + ")");
      EXPECT_EQ(failed.status, 255);
      const std::string message(message_of(error));
      // Only a failed console write has its address pinned here. For the others, rfind from
      // position 0 compares just the start of the line, so the address after " at " stays open.
      if (failed.struck == "console write") {
        EXPECT_EQ(failed.err, "velmext: standard output: " + message + " at 1000:0020\n");
      } else {
        // An injected fault carries no words of a system's.
        EXPECT_EQ(failed.err.rfind("velmext: A: " + message + " at ", 0), 0U) << failed.err;
        EXPECT_EQ(failed.out, "");  // nothing is printed before everything is read
      }
      EXPECT_TRUE(failed.files.outputs_opened().empty());
      EXPECT_EQ(failed.files.open_files(), 0);
    }
  }
}

TEST(ListingFaults, ListingOpensNoOutput) {
  FaultPlan never(0, ErrorKind::none);
  const RunResult clean = run_in_memory({"--output-dir", "out", "--list", "a"}, never);
  EXPECT_EQ(clean.status, 0);
  EXPECT_NE(clean.out.find("out/A_2.wav"), std::string::npos) << clean.out;
  EXPECT_TRUE(clean.files.outputs_opened().empty());
  EXPECT_TRUE(clean.files.directories().empty());
}

TEST(OutputDirectoryFaults, FailureIsReportedAtItsOwnAddress) {
  const std::vector<std::string_view> arguments{"--output-dir", "out/wav", "a", "/1"};
  FaultPlan never(0, ErrorKind::none);
  const RunResult clean = run_in_memory(arguments, never);
  ASSERT_EQ(clean.status, 0) << clean.out;
  EXPECT_EQ(clean.files.outputs_opened(), (std::vector<std::string>{"out/wav/A_1.wav", "out/wav/A_2.wav"}));
  EXPECT_EQ(clean.files.directories(), (std::set<std::string>{"out", "out/wav"}));
  int struck = 0;
  for (int k = 1; k <= clean.operations; ++k) {
    FaultPlan plan(k, ErrorKind::disk_full);
    const RunResult failed = run_in_memory(arguments, plan);
    // Which k falls on the directory is not fixed here: each number is tried, and runs struck
    // elsewhere are passed over.
    if (failed.struck != "find_or_create_directory") continue;
    ++struck;
    EXPECT_EQ(failed.status, 255);
    EXPECT_NE(failed.out.find("Disk full in module VELMEXT at address 1100:0040"), std::string::npos)
        << failed.out;
    EXPECT_TRUE(failed.files.outputs_opened().empty());
  }
  // Both out and out/wav are made, yet as one operation. The count also keeps the loop from
  // passing without having struck it once.
  EXPECT_EQ(struck, 1);
}

TEST(OutputDirectoryFaults, AFileInTheWayIsAPathFileAccessError) {
  MemoryFileSystem files;
  files.add("A", archive);
  // A plain file holds the name of the parent directory, so the error comes from the file system
  // itself and no fault plan is needed.
  files.add("out", "a file");
  ScriptedConsole console;
  Platform platform{console, files};
  const std::vector<std::string_view> arguments{"--output-dir", "out/wav", "a", "/1"};
  EXPECT_EQ(run_command_line(arguments, platform), 255);
  EXPECT_NE(console.output().find("Path/File access error in module VELMEXT at address 1100:0040"),
            std::string::npos);
  EXPECT_TRUE(files.outputs_opened().empty());
}

TEST(CommandLinesNotTaken, TouchNoFileAndNoConsole) {
  const std::vector<std::vector<std::string_view>> lines{
      {"--x"},     {"--list"}, {"--list", "a", "/8"}, {"--output-dir"}, {"--output-dir=", "a", "/1"},
      {"--list=a"}};
  for (const auto& arguments : lines) {
    FaultPlan never(0, ErrorKind::none);
    const RunResult result = run_in_memory(arguments, never);
    SCOPED_TRACE(arguments.front());
    EXPECT_EQ(result.status, 2);
    // The line on standard error is written all the same, so diagnostics are not among the
    // operations counted.
    EXPECT_EQ(result.operations, 0);
    EXPECT_EQ(result.err.substr(0, 9), "velmext: ");
    EXPECT_NE(result.err.find("\nTry 'velmext --help' for more information.\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace velmext::testing
