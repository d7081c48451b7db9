// --preview over the real POSIX file system with each console and file
// operation failed in turn: the run ends with the failure's message and
// status 255, and the page's name holds its earlier bytes or the whole new
// page, never a part of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <regex>
#include <set>

#include "archive_builder.hpp"
#include "faulty_platform.hpp"
#include "open_descriptors.hpp"
#include "platform/posix/posix_console.hpp"
#include "platform/posix/posix_file_system.hpp"
#include "run/preview_page.hpp"
#include "temp_dir.hpp"
#include "voc_writer.hpp"

namespace velmext::testing {
namespace {

// A raw entry, a Creative Voice File the page plays decoded (copied samples,
// silence, A-law) and an empty entry.
std::string fixture_archive() {
  // The second block is silence and the third is packed, so the page must go through each path of
  // the decoder before the first fault is injected.
  const std::string sound = VocWriter()
                                .new_sound(8000, 16, 1, 4, "ab")
                                .silence(65535, 0x83)
                                .new_sound(8000, 8, 1, 6, "xyz")
                                .bytes();
  // Count byte 4 makes room for four 32-byte records, so entry 1 starts at offset 128 and entry 2
  // at 3128. Entry 3 starts at the very end of the archive with length 0.
  return ArchiveBuilder(4).add_entry(1, pattern_bytes(3000)).add_entry(2, sound).add_entry(3, "").bytes();
}

// Must differ from any page the tool can make, because the test tells an untouched target from a
// replaced one by these bytes.
const std::string earlier_page = "a page of an earlier run";

struct RunResult {
  int status = 0;
  std::string out;
  std::string err;
  int operations = 0;
  std::string struck;
};

class PreviewFaults : public ::testing::Test {
 protected:
  // The request names its archive and page without a directory, so the run has to happen inside
  // dir_. TearDown moves back out before the members, and dir_ with them, are destroyed.
  void SetUp() override {
    previous_directory_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    dir_.write("talk", fixture_archive());
  }
  void TearDown() override { std::filesystem::current_path(previous_directory_); }

  RunResult run(FaultPlan& plan) {
    // Put back before each run, so that a page finished by the previous run cannot pass for the
    // result of this one.
    dir_.write("TALK.html", earlier_page);
    const std::filesystem::path out_path = log_dir_ / "out";
    const std::filesystem::path err_path = log_dir_ / "err";
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int out = open(out_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int err = open(err_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    RunResult result;
    {
      // The decorators hold references to the streams and the disk, which are declared first and
      // so outlive them. The block ends them all before the descriptors are closed and the logs
      // are read.
      PosixConsole streams(in, out, err);
      PosixFileSystem disk;
      FaultyConsole console(streams, plan);
      FaultyFileSystem files(disk, plan);
      Platform platform{console, files};
      RunRequest request;
      request.words.archive_name = "TALK";
      request.words.archive_name_as_typed = "talk";
      request.preview = true;
      result.status = preview_archive(request, platform);
    }
    close(in);
    close(out);
    close(err);
    result.out = read_file(out_path);
    result.err = read_file(err_path);
    result.operations = plan.operations();
    result.struck = plan.struck();
    return result;
  }

  TempDir dir_;
  // Kept apart from dir_, whose names are compared after each run; the logs would otherwise appear
  // among them.
  TempDir log_dir_;
  std::filesystem::path previous_directory_;
};

TEST_F(PreviewFaults, EveryFailedOperationEndsTheRunCleanly) {
  // The count is 1 at the first operation, so a plan for operation 0 lets the whole run pass and
  // only counts it.
  FaultPlan never(0, ErrorKind::none);
  const RunResult clean = run(never);
  ASSERT_EQ(clean.status, 0) << clean.err;
  ASSERT_EQ(clean.out, "TALK.html\n");
  const std::string page = dir_.read("TALK.html");
  ASSERT_TRUE(page.starts_with("<!DOCTYPE html>"));
  const std::set<std::string> names = names_in(dir_.path());
  // Taken after a complete run, so that a descriptor opened once and kept for the life of the
  // process is not mistaken for a leak.
  const int descriptors = open_descriptors();

  const std::vector<ErrorKind> errors{ErrorKind::disk_full, ErrorKind::path_file_access_error,
                                      ErrorKind::device_io_error, ErrorKind::permission_denied};
  for (const ErrorKind error : errors) {
    // Up to the fault a run repeats the clean one, so k reaches each counted operation once for
    // each error: 30 operations and four errors would make 120 runs.
    for (int k = 1; k <= clean.operations; ++k) {
      FaultPlan plan(k, error);
      const RunResult result = run(plan);
      SCOPED_TRACE("operation " + std::to_string(k) + " (" + result.struck + ") failing with " +
                   std::string(message_of(error)));
      EXPECT_EQ(result.status, 255);
      // The message is put into the pattern unescaped, so its characters count as regular
      // expression syntax. Other text may stand around it on the line.
      const std::regex report("^velmext: (.*: )?.*" + std::string(message_of(error)) + ".*\n$");
      EXPECT_TRUE(std::regex_search(result.err, report)) << result.err;
      const std::string now = dir_.read("TALK.html");
      // A fault may strike before or after the new page takes its name, so both contents are
      // accepted and anything else fails.
      if (now != page) {
        EXPECT_EQ(now, earlier_page);
      }
      EXPECT_EQ(names_in(dir_.path()), names) << "a temporary page was left behind";
      EXPECT_EQ(dir_.read("talk"), fixture_archive());
      EXPECT_EQ(open_descriptors(), descriptors);
    }
  }
  // Guards the bound of the loop: if runs made more operations than the clean one, this plan would
  // strike and the status would not be 0.
  FaultPlan past_the_end(clean.operations + 1, ErrorKind::disk_full);
  EXPECT_EQ(run(past_the_end).status, 0) << "a run makes more operations than counted";
  std::cout << "[ figures  ] " << clean.operations << " operations per run\n";
}

}  // namespace
}  // namespace velmext::testing
