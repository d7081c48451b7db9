/*
 * Starts programs in child processes and gathers what they do. The one-shot calls fill a Launch
 * and go through run_with(), which connects pipes, forks, lets pump() carry input and output and
 * then reaps the child. LockHolder and WindowsFileHolder keep a child alive that holds a file
 * until they are destroyed. PtySession runs a program on a pseudo-terminal; its waiting methods
 * keep draining the terminal into output_, and reap() records the child's end in status_.
 */
#include "process.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace velmext::testing {

namespace {

using Clock = std::chrono::steady_clock;

// The pointers borrow from program and args, which must stay alive and unchanged until execv.
std::vector<char*> argv_of(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

[[noreturn]] void exec_in(const std::filesystem::path& directory, const std::vector<std::string>& args,
                          const std::string& program = tool_path()) {
  auto argv = argv_of(program, args);
  // The directory changes first, so a relative program path is resolved from there; execv does not
  // search PATH. A failed chdir ends with 126, a failed start with 127.
  if (chdir(directory.c_str()) != 0) _exit(126);
  // An ignored signal stays ignored across exec, so the default is set for the program.
  signal(SIGPIPE, SIG_DFL);
  execv(program.c_str(), argv.data());
  _exit(127);
}

void record_status(int status, Outcome& outcome) {
  if (WIFEXITED(status)) outcome.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
}

// Shuttles the input into the child and its output back until both output
// pipes close or the limit passes.
void pump(int in_fd, int out_fd, int err_fd, std::string_view input, Outcome& outcome, pid_t pid,
          std::chrono::seconds limit) {
  // Input and both outputs are served in one loop, because a child blocked on a full output pipe
  // would stop reading its input and neither side could go on.
  const auto deadline = Clock::now() + limit;
  std::size_t sent = 0;
  if (input.empty() && in_fd >= 0) {
    close(in_fd);
    in_fd = -1;
  }
  while (out_fd >= 0 || err_fd >= 0) {
    // poll skips a negative descriptor and leaves its revents 0, so a closed stream simply drops
    // out.
    std::array<pollfd, 3> fds{{{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {in_fd, POLLOUT, 0}}};
    const int ready = poll(fds.data(), fds.size(), 100);
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      break;
    }
    if (ready <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if ((fds[static_cast<std::size_t>(i)].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      std::array<char, 65536> buffer{};
      const ssize_t n = read(fds[static_cast<std::size_t>(i)].fd, buffer.data(), buffer.size());
      if (n <= 0) {
        close(fds[static_cast<std::size_t>(i)].fd);
        (i == 0 ? out_fd : err_fd) = -1;
      } else {
        (i == 0 ? outcome.out : outcome.err).append(buffer.data(), static_cast<std::size_t>(n));
      }
    }
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      // The descriptor does not block, so a write takes what fits and sent remembers where to go
      // on. An error, such as a child that closed its input, ends the sending.
      const ssize_t n = write(in_fd, input.data() + sent, input.size() - sent);
      if (n > 0) sent += static_cast<std::size_t>(n);
      if (n < 0 || sent == input.size()) {
        close(in_fd);
        in_fd = -1;
      }
    }
  }
  if (in_fd >= 0) close(in_fd);
}

enum class Sink { pipe, file, closed_pipe };

// How a run is started, beyond its arguments and directory.
struct Launch {
  Sink sink = Sink::pipe;
  std::string output_file;  // for Sink::file
  std::string program = tool_path();
  const UserIds* user = nullptr;  // whom to become when root
  std::chrono::seconds limit = std::chrono::seconds(60);
  ChildSetup setup;  // run in the child just before the program
};

// In the child: gives up root for `user`, groups first, while it still may.
bool become(const UserIds& user) {
  if (geteuid() != 0) return true;
  return setgroups(0, nullptr) == 0 && setgid(user.gid) == 0 && setuid(user.uid) == 0;
}

Outcome run_with(const std::vector<std::string>& args, const std::filesystem::path& directory,
                 std::string_view input, const Launch& launch) {
  const Sink sink = launch.sink;
  std::array<int, 2> in{}, out{}, err{};
  // With O_CLOEXEC the pipe ends vanish at exec and just the dup2 copies on 0, 1 and 2 remain.
  // Without it the child would hold the write end of its own input and never see that input end.
  if (pipe2(in.data(), O_CLOEXEC) != 0 || pipe2(out.data(), O_CLOEXEC) != 0 ||
      pipe2(err.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  if (sink == Sink::closed_pipe) {
    // Closed before the fork, so the child's pipe has no reader when it writes; pump() skips the
    // -1.
    close(out[0]);
    out[0] = -1;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    if (sink == Sink::file) {
      // Opened before the change of user and of directory, so with the caller's rights and from
      // the caller's directory. Without O_CREAT the file must exist.
      const int fd = open(launch.output_file.c_str(), O_WRONLY);
      dup2(fd, 1);
    } else {
      dup2(out[1], 1);
    }
    dup2(err[1], 2);
    if (launch.user != nullptr && !become(*launch.user)) _exit(125);
    if (launch.setup) launch.setup();
    exec_in(directory, args, launch.program);
  }
  // These copies must go, or the outputs would never reach their end and pump() would run until
  // the limit.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  Outcome outcome;
  // A tool that stops reading before the input ends is no reason to die.
  const auto previous_action = signal(SIGPIPE, SIG_IGN);
  pump(in[1], out[0], err[0], input, outcome, pid, launch.limit);
  signal(SIGPIPE, previous_action);
  int status = 0;
  waitpid(pid, &status, 0);
  record_status(status, outcome);
  report_wine_loader_fault(outcome.err);
  // With the other sinks outcome.out stays empty whatever the tool writes, so a silent end can be
  // judged here alone.
  if (sink == Sink::pipe && launch.program == tool_path()) {
    report_wine_silent_end(outcome.out, outcome.err, outcome.exit_status);
  }
  return outcome;
}

}  // namespace

Outcome run_tool(const std::vector<std::string>& args, const std::filesystem::path& directory,
                 std::string_view input, std::chrono::seconds limit) {
  Launch launch;
  launch.limit = limit;
  return run_with(args, directory, input, launch);
}

Outcome run_tool_with(const ChildSetup& setup, const std::vector<std::string>& args,
                      const std::filesystem::path& directory, std::string_view input,
                      std::chrono::seconds limit) {
  Launch launch;
  launch.limit = limit;
  launch.setup = setup;
  return run_with(args, directory, input, launch);
}

Outcome run_tool_to_file(const std::vector<std::string>& args, const std::filesystem::path& directory,
                         const std::string& output_file, std::string_view input) {
  Launch launch;
  launch.sink = Sink::file;
  launch.output_file = output_file;
  return run_with(args, directory, input, launch);
}

Outcome run_program_as(const UserIds& user, const std::filesystem::path& program,
                       const std::vector<std::string>& args, const std::filesystem::path& directory) {
  Launch launch;
  launch.program = program.string();
  launch.user = &user;
  return run_with(args, directory, {}, launch);
}

Outcome run_tool_into_closed_pipe(const std::vector<std::string>& args,
                                  const std::filesystem::path& directory) {
  Launch launch;
  launch.sink = Sink::closed_pipe;
  return run_with(args, directory, {}, launch);
}

Outcome run_program(const std::vector<std::string>& command, const std::filesystem::path& directory) {
  Launch launch;
  launch.program = command.at(0);
  return run_with({command.begin() + 1, command.end()}, directory, {}, launch);
}

LockHolder::LockHolder(const std::filesystem::path& file) {
  std::array<int, 2> ready{};
  if (pipe(ready.data()) != 0) return;
  // fcntl locks belong to a process and do not conflict within it, so a child must hold the lock
  // for this process to meet it.
  pid_ = fork();
  if (pid_ == 0) {
    const int fd = open(file.c_str(), O_RDWR);
    // A start and length of 0 cover the whole file, however it grows.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const char held = fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
    (void)!write(ready[1], &held, 1);
    pause();
    _exit(0);
  }
  char held = 'n';
  // Waiting for the byte means the lock is settled when the constructor returns. pid_ is tested
  // first, since after a failed fork the read would wait on this process's own write end.
  holding_ = pid_ > 0 && read(ready[0], &held, 1) == 1 && held == 'y';
  close(ready[0]);
  close(ready[1]);
}

LockHolder::~LockHolder() {
  if (pid_ <= 0) return;
  // The kernel drops the lock when the child dies, and waitpid makes sure that has happened on
  // return.
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

WindowsFileHolder::WindowsFileHolder(const std::filesystem::path& file, std::string_view how) {
  std::array<int, 2> to_holder{}, from_holder{};
  if (pipe2(to_holder.data(), O_CLOEXEC) != 0 || pipe2(from_holder.data(), O_CLOEXEC) != 0) return;
  std::vector<std::string> command = windows_program_command();
  command.insert(command.end(), {windows_helper_path(), std::string(how), file.string()});
  pid_ = fork();
  if (pid_ == 0) {
    dup2(to_holder[0], 0);
    dup2(from_holder[1], 1);
    exec_in(file.parent_path(), {command.begin() + 1, command.end()}, command.front());
  }
  close(to_holder[0]);
  close(from_holder[1]);
  // Keeping this end open keeps the helper's input open, and so the file held.
  release_fd_ = to_holder[1];
  // The helper says "held" once the file is open, or why it is not.
  std::string said;
  char c = 0;
  while (said.size() < 200 && read(from_holder[0], &c, 1) == 1 && c != '\n') said.push_back(c);
  close(from_holder[0]);
  holding_ = pid_ > 0 && said == "held";
}

WindowsFileHolder::~WindowsFileHolder() {
  if (release_fd_ >= 0) close(release_fd_);  // the helper lets go at the end of its input
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

PtySession::PtySession(const std::vector<std::string>& args, const std::filesystem::path& directory,
                       const PtyOptions& options) {
  start(tool_path(), args, directory, options);
}

PtySession::PtySession(const Program& program, const std::vector<std::string>& args,
                       const std::filesystem::path& directory) {
  start(program.path, args, directory, {});
}

void PtySession::start(const std::string& program, const std::vector<std::string>& args,
                       const std::filesystem::path& directory, const PtyOptions& options) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 300;
  // forkpty makes the child a session leader with the terminal as its controlling one and its
  // standard streams.
  if (!options.as_job) {
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
      if (options.setup) options.setup();
      exec_in(directory, args, program);
    }
    return;
  }
  // As a job the child gets its own process group, and this side keeps slave_ open, which
  // unread_input() needs.
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    setpgid(0, 0);
    for (int fd = 0; fd <= 2; ++fd) dup2(slave_, fd);
    close(slave_);
    close(master_);
    if (options.setup) options.setup();
    exec_in(directory, args, program);
  }
  // Set on both sides of the fork, so the group exists whichever process runs first.
  setpgid(pid_, pid_);
}

PtySession::~PtySession() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    reap(true);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void PtySession::send(std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = write(master_, keys.data(), keys.size());
    if (n <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtySession::drain(std::chrono::milliseconds limit) {
  pollfd fd{master_, POLLIN, 0};
  // Waits up to limit for the first bytes, then makes one read of at most 4096; longer output
  // needs further calls.
  if (poll(&fd, 1, static_cast<int>(limit.count())) <= 0) return;
  std::array<char, 4096> buffer{};
  const ssize_t n = read(master_, buffer.data(), buffer.size());
  if (n > 0) output_.append(buffer.data(), static_cast<std::size_t>(n));
}

bool PtySession::wait_for(std::string_view text, std::chrono::milliseconds limit) {
  // The search covers all output since the start, so a text seen earlier matches at once.
  return wait_until([text](const std::string& output) { return output.find(text) != std::string::npos; },
                    limit);
}

bool PtySession::wait_until(const std::function<bool(const std::string& output)>& done,
                            std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  // The condition is tested before the deadline, so output that already satisfies it succeeds even
  // with a limit of 0.
  while (!done(output_)) {
    if (Clock::now() > deadline) return false;
    drain(std::chrono::milliseconds(50));
  }
  return true;
}

bool PtySession::reap(bool wait) {
  if (pid_ <= 0) return true;
  int status = 0;
  if (waitpid(pid_, &status, wait ? 0 : WNOHANG) != pid_) return false;
  // Forgetting the pid keeps later calls from signalling a process that was given the same number.
  // status_ is -1 after a death by signal.
  pid_ = -1;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return true;
}

bool PtySession::running() { return !reap(false); }

bool PtySession::wait_for_raw_mode(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    termios mode{};
    // The master side reports the settings the child made on its terminal.
    if (tcgetattr(master_, &mode) == 0 && (mode.c_lflag & (ICANON | ECHO)) == 0) return true;
    if (!running() || Clock::now() > deadline) return false;
    drain(std::chrono::milliseconds(5));
  }
}

int PtySession::wait_exit(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!reap(false)) {
    // A child blocked on a full terminal could not exit, so output is taken while waiting.
    drain(std::chrono::milliseconds(20));
    if (Clock::now() > deadline) {
      kill(pid_, SIGKILL);
      reap(true);
      // -2 means the limit passed, apart from -1 for a death by signal.
      return -2;
    }
  }
  drain(std::chrono::milliseconds(50));
  report_wine_loader_fault(output_);
  return status_;
}

bool PtySession::terminal_restored() const {
  termios mode{};
  if (tcgetattr(master_, &mode) != 0) return false;
  return (mode.c_lflag & ICANON) != 0 && (mode.c_lflag & ECHO) != 0 && (mode.c_lflag & ISIG) != 0;
}

bool PtySession::wait_for_raw_mode(bool raw, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    termios mode{};
    if (tcgetattr(master_, &mode) == 0) {
      // Raw needs all three flags off. With ICANON and ECHO off but ISIG on, the other overload
      // reports raw mode and this one does not.
      const bool is_raw = (mode.c_lflag & (ICANON | ECHO | ISIG)) == 0;
      if (is_raw == raw) return true;
    }
    if (Clock::now() > deadline) return false;
    drain(std::chrono::milliseconds(10));
  }
}

bool PtySession::wait_stopped(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  for (;;) {
    int status = 0;
    // WUNTRACED reports a stop as well as an end; an end gives false.
    const pid_t changed = waitpid(pid_, &status, WNOHANG | WUNTRACED);
    if (changed == pid_) return WIFSTOPPED(status);
    if (changed < 0 || Clock::now() > deadline) return false;
    drain(std::chrono::milliseconds(10));
  }
}

std::size_t PtySession::unread_input() const {
  if (slave_ < 0) return 0;
  // Out of line mode, so that a line without its end counts as well.
  termios mode{};
  tcgetattr(slave_, &mode);
  termios counting = mode;
  counting.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  // TCSANOW leaves unread input in place, which TCSAFLUSH would throw away.
  tcsetattr(slave_, TCSANOW, &counting);
  int count = 0;
  ioctl(slave_, FIONREAD, &count);
  tcsetattr(slave_, TCSANOW, &mode);
  return static_cast<std::size_t>(count);
}

void PtySession::signal(int number) const {
  // A pid of -1 would address every process this one may signal.
  if (pid_ > 0) kill(pid_, number);
}

void PtySession::signal_group(int number) const {
  // The terminal's foreground group is signalled, as a key such as Ctrl-C does; the negative
  // number addresses the whole group.
  const pid_t group = master_ >= 0 ? tcgetpgrp(master_) : -1;
  if (group > 0) kill(-group, number);
}

}  // namespace velmext::testing
