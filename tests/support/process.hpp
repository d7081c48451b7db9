// Runs the built tool as a user would: in a directory, with its standard
// streams on pipes or on a pseudo-terminal.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tool_under_test.hpp"

namespace velmext::testing {

struct Outcome {
  std::string out;
  std::string err;
  int exit_status = -1;  // -1 when killed by a signal
  int signal = 0;
};

// Runs `program args` in `directory`, feeding `input` to its standard input
// through a pipe (closed behind the input). A run that takes longer than
// `limit` is killed and reported as a test failure by the caller.
Outcome run_tool(const std::vector<std::string>& args, const std::filesystem::path& directory,
                 std::string_view input = {}, std::chrono::seconds limit = std::chrono::seconds(60));

// Same, with standard output redirected to `output_file` (for /dev/full).
Outcome run_tool_to_file(const std::vector<std::string>& args, const std::filesystem::path& directory,
                         const std::string& output_file, std::string_view input = {});

// Same, as an ordinary user when the tests run as root, so that file rights
// hold for the tool. The directory must be open to that user.
Outcome run_tool_unprivileged(const std::vector<std::string>& args, const std::filesystem::path& directory);

// Same, with standard output a pipe whose reader has gone.
Outcome run_tool_into_closed_pipe(const std::vector<std::string>& args,
                                  const std::filesystem::path& directory);

// Any program with its standard streams on pipes, input empty.
Outcome run_program(const std::vector<std::string>& command, const std::filesystem::path& directory);

// Another program holding an exclusive fcntl lock on a file for as long as
// the object lives.
class LockHolder {
 public:
  explicit LockHolder(const std::filesystem::path& file);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

  bool holding() const { return holding_; }

 private:
  int pid_ = -1;
  bool holding_ = false;
};

// Another Windows program, under Wine beside the tool, holding a file for
// as long as the object lives: "open" keeps it open with no sharing,
// "lock" open with all sharing and locked.
class WindowsFileHolder {
 public:
  WindowsFileHolder(const std::filesystem::path& file, std::string_view how);
  ~WindowsFileHolder();
  WindowsFileHolder(const WindowsFileHolder&) = delete;
  WindowsFileHolder& operator=(const WindowsFileHolder&) = delete;

  bool holding() const { return holding_; }

 private:
  int pid_ = -1;
  int release_fd_ = -1;
  bool holding_ = false;
};

// The tool on a pseudo-terminal: standard input and output both terminals.
class PtySession {
 public:
  PtySession(const std::vector<std::string>& args, const std::filesystem::path& directory);
  // Any program on the terminal: `command` holds the program and its arguments.
  struct Command {
    std::vector<std::string> words;
  };
  PtySession(const std::filesystem::path& directory, const Command& command);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void send(std::string_view keys);
  // Reads until `text` has appeared in the output; false on timeout or end.
  bool wait_for(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Reads until the output so far meets `done`; false on timeout.
  bool wait_until(const std::function<bool(const std::string& output)>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Waits for the tool to end and returns its exit status (-1 on a signal).
  int wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Whether the terminal is back in line mode with echo, as before the run.
  bool terminal_restored() const;
  // Waits until the terminal is out of line mode and echo; false on timeout.
  bool wait_for_raw_mode(std::chrono::milliseconds limit = std::chrono::seconds(10));
  void signal(int number) const;

  const std::string& output() const { return output_; }

 private:
  void drain(std::chrono::milliseconds limit);

  int master_ = -1;
  int pid_ = -1;
  std::string output_;
};

// A person reads the message before pressing a key: presses one after a
// while, since keys that come sooner count as typed ahead and are dropped.
void press_key_after_reading(PtySession& tool);

}  // namespace velmext::testing
