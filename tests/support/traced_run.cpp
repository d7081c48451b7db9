/*
 * Starts the tool in a forked child that asks to be traced, then resumes it from one system call
 * stop to the next until a predicate picks a call. At that point the tool is frozen, so the
 * callback can change files without racing it; afterwards the tool is detached and runs to its
 * end. Its output goes to files in a temporary directory rather than pipes, so it cannot block on
 * a full pipe while the parent waits.
 */
#include "traced_run.hpp"

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "temp_dir.hpp"
#include "tool_under_test.hpp"

namespace velmext::testing {

// Works only while the tool is stopped under trace. Memory is read a word at a time, and an
// unreadable address ends the text with what was read so far.
std::string SyscallEntry::string_at(std::uint64_t address) const {
  std::string text;
  for (;;) {
    // The word itself is the return value and may be -1, so only errno, cleared beforehand, tells
    // an error from data.
    errno = 0;
    const long word = ptrace(PTRACE_PEEKDATA, pid, reinterpret_cast<void*>(address), nullptr);
    if (errno != 0) return text;
    char bytes[sizeof word];
    std::memcpy(bytes, &word, sizeof word);
    for (const char c : bytes) {
      if (c == '\0') return text;
      text.push_back(c);
    }
    address += sizeof word;
  }
}

bool opens(const SyscallEntry& entry, const std::string& path) {
#ifdef SYS_open
  // Not every architecture has the plain open call. Its path is argument 0, while openat has the
  // directory descriptor there and the path in argument 1. The comparison is textual, so another
  // spelling of the same file does not match.
  if (entry.number == SYS_open) return entry.string_at(entry.args[0]) == path;
#endif
  return entry.number == SYS_openat && entry.string_at(entry.args[1]) == path;
}

TracedOutcome run_traced(const std::vector<std::string>& args, const std::filesystem::path& directory,
                         const std::function<bool(const SyscallEntry&)>& stop_at,
                         const std::function<void()>& meanwhile) {
  TracedOutcome result;
  const TempDir streams;
  const std::string out_path = (streams / "out").string();
  const std::string err_path = (streams / "err").string();
  const std::string program = tool_path();
  // The argument array is built before the fork, and its pointers borrow from `program` and
  // `args`, which outlive the call to execv.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) _exit(125);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    // Once traced, the child stops with SIGTRAP when execv succeeds, which is what the parent's
    // first waitpid sees. A setup or exec failure exits instead, leaving `traced` false.
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(120);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFSTOPPED(status)) return result;
  result.traced = true;
  // TRACESYSGOOD adds 0x80 to the signal of system call stops, setting them apart from other
  // traps; EXITKILL ends the tool if the test process dies.
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
  int pass_on = 0;
  for (;;) {
    ptrace(PTRACE_SYSCALL, pid, nullptr, pass_on);
    pass_on = 0;
    if (waitpid(pid, &status, 0) != pid) break;
    if (!WIFSTOPPED(status)) break;  // ended before the call came
    if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info info{};
      ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info);
      // Each call stops on entry and again on exit; only the entry, before the call takes effect,
      // is offered to the predicate.
      if (info.op != PTRACE_SYSCALL_INFO_ENTRY) continue;
      SyscallEntry entry{pid, static_cast<long>(info.entry.nr), {}};
      for (std::size_t i = 0; i < entry.args.size(); ++i) entry.args[i] = info.entry.args[i];
      if (stop_at(entry)) {
        result.stopped = true;
        meanwhile();
        // The pending call is carried out after the detach, so it meets the files as the callback
        // left them. The wait that follows collects the final status read below.
        ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
        waitpid(pid, &status, 0);
        break;
      }
    } else if (WSTOPSIG(status) != SIGTRAP) {
      // A traced signal is held back until it is handed to the next resume; plain SIGTRAP stops
      // come from tracing and are dropped.
      pass_on = WSTOPSIG(status);  // a signal meant for the tool
    }
  }
  if (WIFEXITED(status)) result.outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.outcome.signal = WTERMSIG(status);
  result.outcome.out = read_file(out_path);
  result.outcome.err = read_file(err_path);
  return result;
}

}  // namespace velmext::testing
