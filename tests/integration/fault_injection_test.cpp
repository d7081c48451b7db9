// Whole runs over the real POSIX file system and a real terminal line, with
// each console and file operation failed in turn.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <regex>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "faulty_platform.hpp"
#include "open_descriptors.hpp"
#include "platform/posix/posix_console.hpp"
#include "platform/posix/posix_file_system.hpp"
#include "run/extraction_dialogue.hpp"
#include "temp_dir.hpp"
#include "voc_writer.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

std::string output_name(int k) { return "talk_" + std::to_string(k) + ".wav"; }

// What each output held before the run: every run replaces it.
std::string earlier_output(int k) { return "an output of an earlier run, " + std::to_string(k); }

// Files whose names begin with ".": temporary outputs left behind.
int hidden_files(const std::filesystem::path& directory) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    count += entry.path().filename().string().front() == '.';
  }
  return count;
}

// The archive: a block and a tail, a Creative Voice File, an empty entry,
// and a Creative Voice File that --decode writes as sound: copied samples,
// silence over more than one write, A-law and, behind an odd size, the pad
// byte.
constexpr int entries = 4;

std::string fixture_archive() {
  const std::string sound = VocWriter()
                                .new_sound(8000, 16, 1, 4, "ab")
                                .silence(65535, 0x83)
                                .new_sound(8000, 8, 1, 6, "xyz")
                                .sound(0x83, 0, "odd")
                                .bytes();
  return ArchiveBuilder(entries + 1)
      .add_entry(1, pattern_bytes(300))
      .add_entry(2, "Creative Voice File\x1a\x1a\x00\x0a\x01\x29\x11voice")
      .add_entry(3, "")
      .add_entry(4, sound)
      .bytes();
}

struct FaultCase {
  const char* name;
  bool decode;
  bool sync = false;  // outputs flushed, and their directory once at the end
};

struct RunResult {
  int status = 0;
  std::string console;
  int operations = 0;
  std::string struck;
};

// Answers typed at a terminal, output to a file: the line editor and the raw
// terminal mode are in play, the key wait is not.
class FaultInjection : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &original_mode_), 0);
    fcntl(master_, F_SETFL, O_NONBLOCK);
    previous_directory_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    archive_ = fixture_archive();
    dir_.write("talk", archive_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_directory_);
    close(master_);
    close(slave_);
  }

  RunResult run(FaultPlan& plan) {
    for (int k = 1; k <= entries; ++k) dir_.write(output_name(k), earlier_output(k));
    tcflush(slave_, TCIFLUSH);
    drain_echo();
    const std::string typed = "talk\r1\r";
    EXPECT_EQ(write(master_, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    const std::filesystem::path transcript = log_dir_ / "console";
    const int out = open(transcript.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    RunResult result;
    {
      PosixConsole terminal(slave_, out, out);
      PosixFileSystem disk;
      FaultyConsole console(terminal, plan);
      FaultyFileSystem files(disk, plan);
      Platform platform{console, files};
      RunRequest request;
      request.decode = GetParam().decode;
      request.sync = GetParam().sync;
      result.status = extract_archive(request, platform);
    }
    close(out);
    result.console = read_file(transcript);
    result.operations = plan.operations();
    result.struck = plan.struck();
    return result;
  }

  void drain_echo() const {
    char buffer[4096];
    while (read(master_, buffer, sizeof buffer) > 0) {
    }
  }

  bool terminal_as_before() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now.c_lflag == original_mode_.c_lflag && now.c_iflag == original_mode_.c_iflag &&
           now.c_oflag == original_mode_.c_oflag;
  }

  TempDir dir_;
  TempDir log_dir_;
  std::string archive_;
  int master_ = -1;
  int slave_ = -1;
  termios original_mode_{};
  std::filesystem::path previous_directory_;
};

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST_P(FaultInjection, EveryFailedOperationEndsTheRunCleanly) {
  FaultPlan never(0, ErrorKind::none);
  const RunResult clean = run(never);
  ASSERT_EQ(clean.status, 0) << clean.console;
  std::vector<std::string> golden;
  for (int k = 1; k <= entries; ++k) golden.push_back(dir_.read(output_name(k)));
  // Decoded: 2 + 131072 + 6 + 3 bytes of data and the pad byte.
  if (GetParam().decode) {
    ASSERT_EQ(golden.back().size(), 44U + 131083 + 1);
  }
  const int descriptors = open_descriptors();

  const std::vector<ErrorKind> errors{ErrorKind::disk_full, ErrorKind::path_file_access_error,
                                      ErrorKind::device_io_error, ErrorKind::permission_denied,
                                      ErrorKind::input_past_end_of_file};
  int failed_runs = 0;
  for (const ErrorKind error : errors) {
    for (int k = 1; k <= clean.operations; ++k) {
      FaultPlan plan(k, error);
      const RunResult result = run(plan);
      SCOPED_TRACE("operation " + std::to_string(k) + " (" + result.struck + ") failing with " +
                   std::string(message_of(error)));
      ++failed_runs;
      EXPECT_EQ(result.status, 255);
      const std::regex report("\r\n" + std::string(message_of(error)) +
                              " in module VELMEXT at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$");
      EXPECT_TRUE(std::regex_search(result.console, report)) << result.console;
      // Entries before the one being written are complete; that one is
      // either complete (the failure came after it) or as it was before the
      // run, never part of either; later ones are as they were.
      const auto begun = static_cast<int>(count_of(result.console, "Writing talk_"));
      for (int j = 1; j <= entries; ++j) {
        const std::string now = dir_.read(output_name(j));
        const std::string& complete = golden[static_cast<std::size_t>(j - 1)];
        if (j < begun) {
          EXPECT_EQ(now, complete) << "entry " << j;
        } else if (j == begun && now != complete) {
          EXPECT_EQ(now, earlier_output(j)) << "entry " << j;
        } else if (j > begun) {
          EXPECT_EQ(now, earlier_output(j)) << "entry " << j;
        }
      }
      EXPECT_EQ(hidden_files(dir_.path()), 0) << "a temporary output was left behind";
      EXPECT_EQ(dir_.read("talk"), archive_);
      EXPECT_EQ(open_descriptors(), descriptors);
      EXPECT_TRUE(terminal_as_before());
    }
  }
  FaultPlan past_the_end(clean.operations + 1, ErrorKind::disk_full);
  EXPECT_EQ(run(past_the_end).status, 0) << "a run makes more operations than counted";
  std::cout << "[ figures  ] " << clean.operations << " operations per run, " << failed_runs
            << " runs with one failed operation\n";
}

INSTANTIATE_TEST_SUITE_P(Runs, FaultInjection,
                         ::testing::Values(FaultCase{"AsStored", false}, FaultCase{"Decoded", true},
                                           FaultCase{"Synced", false, true}),
                         CaseName{});

}  // namespace
}  // namespace velmext::testing
