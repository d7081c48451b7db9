// Runs the built tool as a user would: in a directory, with its standard
// streams on pipes or on a pseudo-terminal.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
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

// What the child does just before it becomes the tool: ignore signals,
// close descriptors, set limits.
using ChildSetup = std::function<void()>;

// Runs `program args` in `directory`, feeding `input` to its standard input
// through a pipe (closed behind the input). A run that takes longer than
// `limit` is killed and reported as a test failure by the caller.
Outcome run_tool(const std::vector<std::string>& args, const std::filesystem::path& directory,
                 std::string_view input = {}, std::chrono::seconds limit = std::chrono::seconds(60));

// Same, with `setup` run in the child first.
Outcome run_tool_with(const ChildSetup& setup, const std::vector<std::string>& args,
                      const std::filesystem::path& directory, std::string_view input = {},
                      std::chrono::seconds limit = std::chrono::seconds(60));

// Same, with standard output redirected to `output_file` (for /dev/full).
Outcome run_tool_to_file(const std::vector<std::string>& args, const std::filesystem::path& directory,
                         const std::string& output_file, std::string_view input = {});

// A user whom file rights bind, for runs whose point is a right: root passes
// every check of the permission bits.
struct UserIds {
  uid_t uid;
  gid_t gid;
};
inline constexpr UserIds nobody{65534, 65534};

// Same, with `program` run as `user` (and no supplementary groups) when the
// tests run as root, as the current user otherwise. The program and the
// directory must be open to that user.
Outcome run_program_as(const UserIds& user, const std::filesystem::path& program,
                       const std::vector<std::string>& args, const std::filesystem::path& directory);

// Same, with standard output a pipe whose reader has gone.
Outcome run_tool_into_closed_pipe(const std::vector<std::string>& args,
                                  const std::filesystem::path& directory);

// Any program with its standard streams on pipes, input empty: `command`
// holds the program and its arguments.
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
// "lock" open with all sharing and locked whole.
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

struct PtyOptions {
  ChildSetup setup;  // run in the child just before the tool starts
  // The tool as a job of the test's own session, in a process group of its
  // own, as a shell with job control starts it, instead of as the leader of
  // a new session: stop signals then stop it (the group of a session leader
  // is orphaned, and the system drops them), and the test keeps the
  // terminal's far side open, to see what input the tool left unread.
  bool as_job = false;
};

// The tool on a pseudo-terminal: standard input and output both terminals.
class PtySession {
 public:
  PtySession(const std::vector<std::string>& args, const std::filesystem::path& directory,
             const PtyOptions& options = {});
  // Another program on the terminal in the tool's place.
  struct Program {
    std::string path;
  };
  PtySession(const Program& program, const std::vector<std::string>& args,
             const std::filesystem::path& directory);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void send(std::string_view keys);
  // Reads until `text` has appeared in the output; false on timeout or end.
  bool wait_for(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Reads until the output so far meets `done`; false on timeout.
  bool wait_until(const std::function<bool(const std::string& output)>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Waits until the tool has put the terminal in raw mode (no line mode, no
  // echo), as it does while it reads keys; false if it ends or the limit
  // passes first.
  bool wait_for_raw_mode(std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Whether the tool is still running.
  bool running();
  // Waits for the tool to end and returns its exit status (-1 on a signal,
  // -2 when it was killed at the limit).
  int wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(30));
  // Whether the terminal is back in line mode with echo, as before the run.
  bool terminal_restored() const;
  // Waits until the terminal is in raw mode (no line mode, no echo, no
  // signal keys), or back out of it; false on timeout.
  bool wait_for_raw_mode(bool raw, std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Waits until the tool is stopped by a signal; false on timeout or end.
  bool wait_stopped(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Bytes typed that nobody has read (as_job sessions only).
  std::size_t unread_input() const;
  void signal(int number) const;
  // To every process of the session's foreground group, as a signal key
  // typed at a terminal in line mode sends it.
  void signal_group(int number) const;

  const std::string& output() const { return output_; }

 private:
  void start(const std::string& program, const std::vector<std::string>& args,
             const std::filesystem::path& directory, const PtyOptions& options);
  void drain(std::chrono::milliseconds limit);
  // Collects the tool's status if it has ended; blocks when `wait` is set.
  bool reap(bool wait);

  int master_ = -1;
  int slave_ = -1;  // kept by as_job sessions
  int pid_ = -1;
  int status_ = -1;  // exit status once reaped
  std::string output_;
};

}  // namespace velmext::testing
