// Where the built tool writes, and what an output name ends up holding:
// whatever stands at the name (a link, a device, another program's file),
// and however the run ends (a failure, a signal in the middle of a copy),
// the name holds its earlier bytes or the complete new output, and nothing
// outside the output's own regular file is written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "archive_builder.hpp"
#include "bound_user.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "tool_under_test.hpp"
#include "traced_run.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;
namespace fs = std::filesystem;

std::string wav1(std::string_view samples) {
  return expected_header(1, 11025, 8, static_cast<std::uint32_t>(samples.size())) + std::string(samples);
}

const std::string first_samples = pattern_bytes(5000, 1);
// Longer than the copy buffer: written in more than one piece.
const std::string second_samples = pattern_bytes(3000000, 2);

std::string two_entries() {
  return ArchiveBuilder(3).add_entry(1, first_samples).add_entry(2, second_samples).bytes();
}

// What a directory holds, deep enough to tell any change: each name with
// its kind, and the bytes of a regular file or the target of a link.
std::map<std::string, std::string> snapshot(const fs::path& directory) {
  std::map<std::string, std::string> seen;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      seen[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_regular_file(status)) {
      seen[name] = "file " + read_file(entry.path());
    } else {
      seen[name] = "other " + std::to_string(static_cast<int>(status.type()));
    }
  }
  return seen;
}

std::vector<std::string> hidden_names(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.') names.push_back(name);
  }
  return names;
}

bool is_plain_file(const fs::path& path) { return fs::is_regular_file(fs::symlink_status(path)); }

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The archive's directory `here`, and a directory beside it that no run
// may touch.
struct Places {
  fs::path here;
  fs::path elsewhere;
};

struct ThingCase {
  const char* name;
  std::string output;                             // the output name the thing stands at
  std::function<bool(const Places&)> make_thing;  // false: cannot be made here
  const char* refused_with;                       // the message, or nullptr when the thing is replaced
  const char* not_on_windows = nullptr;
};

class ThingAtAnOutputName : public ::testing::TestWithParam<ThingCase> {
 protected:
  TempDir root;
  Places places{root / "here", root / "elsewhere"};
};

TEST_P(ThingAtAnOutputName, IsReplacedWholeOrLeftAlone) {
  const ThingCase& thing = GetParam();
  VELMEXT_SKIP_ON_WINDOWS(thing.not_on_windows);
  fs::create_directory(places.here);
  fs::create_directory(places.elsewhere);
  const std::string archive = two_entries();
  write_file(places.here / "talk", archive);
  write_file(places.elsewhere / "keep", "bytes that belong to another program");
  if (!thing.make_thing(places)) {
    GTEST_SKIP() << "cannot make it here (making a device needs root): " << std::strerror(errno);
  }
  const auto elsewhere_before = snapshot(places.elsewhere);
  const auto thing_before = snapshot(places.here)[thing.output];

  const Outcome run = run_tool({"talk", "/1"}, places.here);

  EXPECT_EQ(read_file(places.here / "talk"), archive);
  EXPECT_EQ(snapshot(places.elsewhere), elsewhere_before);
  EXPECT_EQ(hidden_names(places.here), std::vector<std::string>{});
  if (thing.refused_with == nullptr) {
    EXPECT_EQ(run.exit_status, 0) << run.out;
    for (int k = 1; k <= 2; ++k) {
      std::string output = "TALK_" + std::to_string(k) + ".wav";
      if (lower(output) == lower(thing.output)) output = thing.output;  // the name it had stays
      const fs::path path = places.here / output;
      EXPECT_TRUE(is_plain_file(path)) << path;
      EXPECT_EQ(read_file(path), wav1(k == 1 ? first_samples : second_samples)) << path;
    }
    EXPECT_EQ(snapshot(places.here).size(), 3U) << "the archive and two outputs, nothing else";
  } else {
    EXPECT_EQ(run.exit_status, 255);
    EXPECT_TRUE(ends_with(run.out, lines({"Writing " + thing.output + "..."}) +
                                       failure_report(thing.refused_with, "2200:0020")))
        << run.out;
    EXPECT_EQ(snapshot(places.here)[thing.output], thing_before);
    if (thing.output == "TALK_2.wav") {
      EXPECT_EQ(read_file(places.here / "TALK_1.wav"), wav1(first_samples));
    }
  }
}

bool made(int result) { return result == 0; }

bool make_socket(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Bound under a short name in the current directory, then moved: a path
  // in a long TMPDIR would not fit the address.
  const fs::path previous = fs::current_path();
  fs::current_path(path.parent_path());
  const std::string short_name = ".s";
  std::memcpy(address.sun_path, short_name.c_str(), short_name.size() + 1);
  const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  fs::current_path(previous);
  close(fd);
  return bound && made(rename((path.parent_path() / short_name).c_str(), path.c_str()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ThingAtAnOutputName,
    ::testing::Values(
        ThingCase{"LinkToAFileElsewhere", "TALK_1.wav",
                  [](const Places& p) {
                    fs::create_symlink(p.elsewhere / "keep", p.here / "TALK_1.wav");
                    return true;
                  },
                  nullptr},
        ThingCase{"LinkToNothing", "TALK_1.wav",
                  [](const Places& p) {
                    fs::create_symlink(p.elsewhere / "made_by_nobody", p.here / "TALK_1.wav");
                    return true;
                  },
                  nullptr},
        ThingCase{"LinkInAnotherLetterCase", "talk_1.wav",
                  [](const Places& p) {
                    fs::create_symlink("../elsewhere/keep", p.here / "talk_1.wav");
                    return true;
                  },
                  nullptr},
        ThingCase{"HardLinkToAFileElsewhere", "TALK_1.wav",
                  [](const Places& p) {
                    fs::create_hard_link(p.elsewhere / "keep", p.here / "TALK_1.wav");
                    return true;
                  },
                  nullptr},
        ThingCase{"LinkToAnotherOutput", "TALK_2.wav",
                  [](const Places& p) {
                    fs::create_symlink("TALK_1.wav", p.here / "TALK_2.wav");
                    return true;
                  },
                  nullptr},
        ThingCase{"HardLinkToTheArchive", "TALK_2.wav",
                  [](const Places& p) {
                    fs::create_hard_link(p.here / "talk", p.here / "TALK_2.wav");
                    return true;
                  },
                  "Path/File access error"},
        ThingCase{"Directory", "TALK_2.wav",
                  [](const Places& p) { return fs::create_directory(p.here / "TALK_2.wav"); },
                  "Path/File access error"},
        ThingCase{"Fifo", "TALK_2.wav",
                  [](const Places& p) { return made(mkfifo((p.here / "TALK_2.wav").c_str(), 0666)); },
                  "Path/File access error"},
        ThingCase{"Socket", "TALK_2.wav", [](const Places& p) { return make_socket(p.here / "TALK_2.wav"); },
                  "Path/File access error"},
        // The null device, made anew: only root may, and not everywhere.
        ThingCase{"CharacterDevice", "TALK_2.wav",
                  [](const Places& p) {
                    return made(mknod((p.here / "TALK_2.wav").c_str(), S_IFCHR | 0666, makedev(1, 3)));
                  },
                  "Path/File access error"}),
    CaseName{});

// --- Something else put at an output's name after it was looked at ---------

struct OutputSwapCase {
  const char* name;
  // Puts something else at `output`; `keep` is a file elsewhere.
  std::function<bool(const fs::path& output, const fs::path& keep)> swap;  // false: cannot be made here
};

class OutputSwappedAfterTheCheck : public ::testing::TestWithParam<OutputSwapCase> {
 protected:
  TempDir root;
  Places places{root / "here", root / "elsewhere"};
};

TEST_P(OutputSwappedAfterTheCheck, IsRefusedAndNothingWritten) {
  VELMEXT_SKIP_ON_WINDOWS(
      "the case stops the tool at a Linux system call by tracing it; Wine's calls beneath the Windows ones "
      "differ");
  fs::create_directory(places.here);
  fs::create_directory(places.elsewhere);
  const std::string archive = two_entries();
  write_file(places.here / "talk", archive);
  write_file(places.here / "TALK_2.wav", "an output of an earlier run");
  write_file(places.elsewhere / "keep", "bytes that belong to another program");
  const fs::path output = places.here / "TALK_2.wav";
  bool swapped = false;
  // The output is opened by its name only to hold the file it replaces.
  const TracedOutcome traced = run_traced(
      {"talk", "/1"}, places.here, [](const SyscallEntry& entry) { return opens(entry, "TALK_2.wav"); },
      [&] {
        fs::remove(output);
        swapped = GetParam().swap(output, places.elsewhere / "keep");
      });
  if (!traced.traced) GTEST_SKIP() << "tracing a process is not allowed here";
  ASSERT_TRUE(traced.stopped) << traced.outcome.out;
  if (!swapped) GTEST_SKIP() << "cannot make it here (making a device needs root): " << std::strerror(errno);
  const Outcome& run = traced.outcome;
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(ends_with(
      run.out, lines({"Writing TALK_2.wav..."}) + failure_report("Path/File access error", "2200:0020")))
      << run.out;
  EXPECT_EQ(read_file(places.here / "TALK_1.wav"), wav1(first_samples));
  EXPECT_EQ(read_file(places.elsewhere / "keep"), "bytes that belong to another program");
  EXPECT_EQ(read_file(places.here / "talk"), archive);
  EXPECT_FALSE(is_plain_file(output) && read_file(output) == wav1(second_samples));
  EXPECT_EQ(hidden_names(places.here), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Swaps, OutputSwappedAfterTheCheck,
                         ::testing::Values(OutputSwapCase{"AnotherFile",
                                                          [](const fs::path& output, const fs::path& keep) {
                                                            fs::create_hard_link(keep, output);
                                                            return true;
                                                          }},
                                           OutputSwapCase{"LinkToAFileElsewhere",
                                                          [](const fs::path& output, const fs::path& keep) {
                                                            fs::create_symlink(keep, output);
                                                            return true;
                                                          }},
                                           OutputSwapCase{"Fifo",
                                                          [](const fs::path& output, const fs::path&) {
                                                            return made(mkfifo(output.c_str(), 0666));
                                                          }},
                                           OutputSwapCase{"CharacterDevice",
                                                          [](const fs::path& output, const fs::path&) {
                                                            return made(mknod(output.c_str(), S_IFCHR | 0666,
                                                                              makedev(1, 3)));
                                                          }}),
                         CaseName{});

// --- The rights of a replaced output -------------------------------------------

struct ModeCase {
  const char* name;
  int earlier_mode;  // of the output replaced; -1 for none
  mode_t umask;
  int mode;  // of the new output
};

class OutputRights : public ::testing::TestWithParam<ModeCase> {
 protected:
  TempDir dir;
};

TEST_P(OutputRights, AreThoseOfTheFileReplaced) {
  VELMEXT_SKIP_ON_WINDOWS("Windows files have no permission bits");
  const ModeCase& c = GetParam();
  dir.write("talk", two_entries());
  if (c.earlier_mode >= 0) {
    dir.write("TALK_1.wav", "an output of an earlier run");
    chmod((dir / "TALK_1.wav").c_str(), static_cast<mode_t>(c.earlier_mode));
  }
  const mode_t mask = c.umask;
  const Outcome run = run_tool_with([mask] { umask(mask); }, {"talk", "/1"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.out;
  EXPECT_EQ(dir.read("TALK_1.wav"), wav1(first_samples));
  struct stat info {};
  ASSERT_EQ(lstat((dir / "TALK_1.wav").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, static_cast<mode_t>(c.mode));
}

INSTANTIATE_TEST_SUITE_P(Modes, OutputRights,
                         ::testing::Values(ModeCase{"KeptWhenCloser", 0600, 022, 0600},
                                           ModeCase{"KeptWhenTheUmaskIsCloser", 0664, 077, 0664},
                                           ModeCase{"OnlyThePermissionBits", 02755, 022, 0755},
                                           ModeCase{"NewFileTakesTheUmask", -1, 027, 0640}),
                         CaseName{});

TEST(OutputRightsOfAnotherUser, AreThoseOfANewFile) {
  VELMEXT_SKIP_ON_WINDOWS("Windows files have no permission bits");
  // In a sticky directory open to all, as /tmp is, another user plants a
  // world-writable output; root replaces it under umask 077. Kept, those
  // rights would let the planter rewrite root's new file.
  if (geteuid() != 0) GTEST_SKIP() << "only root can give the planted output another owner";
  TempDir dir;
  const fs::path shared = dir / "shared";
  fs::create_directory(shared);
  chmod(shared.c_str(), 01777);
  write_file(shared / "talk", two_entries());
  write_file(shared / "TALK_1.wav", "planted by another user");
  ASSERT_EQ(chown((shared / "TALK_1.wav").c_str(), nobody.uid, nobody.gid), 0) << std::strerror(errno);
  chmod((shared / "TALK_1.wav").c_str(), 0777);
  const Outcome run = run_tool_with([] { umask(077); }, {"talk", "/1"}, shared);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_EQ(read_file(shared / "TALK_1.wav"), wav1(first_samples));
  struct stat info {};
  ASSERT_EQ(lstat((shared / "TALK_1.wav").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, geteuid());
  EXPECT_EQ(info.st_mode & 07777, 0600U);
}

// --- --sync: outputs on the disk before they take their names ------------------

// The path of `command` in PATH, or empty.
std::string find_program(const std::string& command) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const std::size_t colon = std::min(dirs.find(':'), dirs.size());
    const fs::path candidate = fs::path(dirs.substr(0, colon)) / command;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    dirs.remove_prefix(std::min(colon + 1, dirs.size()));
  }
  return {};
}

// What the flushes and renames of a run traced by strace did, in order:
// "flush TALK_1.wav" for the output's temporary file, "rename TALK_1.wav",
// "flush directory" for `directory`.
std::vector<std::string> flushes_and_renames(const std::string& trace, const fs::path& directory) {
  const std::string directory_fd_path = "<" + fs::canonical(directory).string() + ">)";
  std::vector<std::string> events;
  std::istringstream in(trace);
  for (std::string line; std::getline(in, line);) {
    for (int k = 1; k <= 2; ++k) {
      const std::string output = "TALK_" + std::to_string(k) + ".wav";
      if (line.find("fsync(") != std::string::npos &&
          line.find("/." + output + ".velmext-") != std::string::npos)
        events.push_back("flush " + output);
      if (line.find("rename") != std::string::npos && line.find("\"" + output + "\")") != std::string::npos)
        events.push_back("rename " + output);
    }
    if (line.find("fsync(") != std::string::npos && line.find(directory_fd_path) != std::string::npos)
      events.push_back("flush directory");
  }
  return events;
}

struct SyncCase {
  const char* name;
  std::vector<std::string> options;
  std::vector<std::string> events;
};

class SyncedOutputs : public ::testing::TestWithParam<SyncCase> {
 protected:
  TempDir dir;
  TempDir elsewhere;
};

TEST_P(SyncedOutputs, AreOnTheDiskBeforeTheyTakeTheirNames) {
  VELMEXT_SKIP_ON_WINDOWS(
      "strace shows the Linux calls of a Linux program; the Windows build flushes through Wine's "
      "FlushFileBuffers and MoveFileEx");
  const std::string strace = find_program("strace");
  if (strace.empty()) GTEST_SKIP() << "strace is not installed (the package list in .ci/run has it)";
  const std::string archive = two_entries();
  dir.write("talk", archive);
  dir.write("TALK_2.wav", "an output of an earlier run");
  const std::string trace_file = (elsewhere / "trace").string();
  // A sanitizer's leak check cannot run under a tracer: the sanitize
  // preset's build would end with a failing status.
  const char* asan_options = std::getenv("ASAN_OPTIONS");
  const std::string no_leak_check =
      "ASAN_OPTIONS=" + std::string(asan_options != nullptr ? asan_options : "") + ":detect_leaks=0";
  std::vector<std::string> command{strace, "-f", "-qq", "-y", "-o", trace_file, "-E", no_leak_check, "-e"};
  command.emplace_back("trace=fsync,fdatasync,rename,renameat,renameat2");
  command.push_back(tool_path());
  command.insert(command.end(), GetParam().options.begin(), GetParam().options.end());
  command.insert(command.end(), {"talk", "/1"});
  const Outcome run = run_program(command, dir.path());
  if (run.exit_status != 0 && run.err.find("ptrace") != std::string::npos) {
    GTEST_SKIP() << "strace cannot trace here: " << run.err;
  }
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_EQ(dir.read("TALK_1.wav"), wav1(first_samples));
  EXPECT_EQ(dir.read("TALK_2.wav"), wav1(second_samples));
  EXPECT_EQ(flushes_and_renames(read_file(trace_file), dir.path()), GetParam().events)
      << read_file(trace_file);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SyncedOutputs,
    ::testing::Values(SyncCase{"WithSync",
                               {"--sync"},
                               {"flush TALK_1.wav", "rename TALK_1.wav", "flush TALK_2.wav",
                                "rename TALK_2.wav", "flush directory"}},
                      SyncCase{"WithoutSync", {}, {"rename TALK_1.wav", "rename TALK_2.wav"}}),
    CaseName{});

// --- A run ended by a signal in the middle of a copy ------------------------

struct SignalledRun {
  bool traced = false;  // false when this system does not let a test trace a process
  pid_t pid = -1;
  std::vector<std::string> hidden_at_signal;  // hidden names beside the outputs when it came
  int end_signal = 0;
};

// Runs the tool in `directory`, traced until it is about to write the
// second piece of an output, its header and first samples written; then
// sends `number`, lets the tool go, and waits for its end.
SignalledRun signal_during_copy(const fs::path& directory, const std::vector<std::string>& args, int number) {
  SignalledRun result;
  const std::string program = tool_path();
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  result.pid = fork();
  if (result.pid == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) dup2(null_fd, fd);
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(120);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(result.pid, &status, 0);
  if (!WIFSTOPPED(status)) return result;
  result.traced = true;
  ptrace(PTRACE_SETOPTIONS, result.pid, nullptr,
         PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
  int pass_on = 0;
  for (;;) {
    ptrace(PTRACE_SYSCALL, result.pid, nullptr, pass_on);
    pass_on = 0;
    if (waitpid(result.pid, &status, 0) != result.pid || !WIFSTOPPED(status)) return result;
    if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info info{};
      ptrace(PTRACE_GET_SYSCALL_INFO, result.pid, sizeof info, &info);
      const bool later_piece =
          info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_pwrite64 && info.entry.args[3] > 0;
      if (later_piece) break;
    } else if (WSTOPSIG(status) != SIGTRAP) {
      pass_on = WSTOPSIG(status);  // a signal meant for the tool
    }
  }
  result.hidden_at_signal = hidden_names(directory);
  kill(result.pid, number);
  ptrace(PTRACE_DETACH, result.pid, nullptr, nullptr);
  waitpid(result.pid, &status, 0);
  if (WIFSIGNALED(status)) result.end_signal = WTERMSIG(status);
  return result;
}

struct SignalCase {
  const char* name;
  int number;
  bool leaves_temporary;  // only a signal that cannot be handled does
};

class SignalDuringACopy : public ::testing::TestWithParam<SignalCase> {
 protected:
  TempDir dir;
};

TEST_P(SignalDuringACopy, LeavesTheOutputAsItWas) {
  VELMEXT_SKIP_ON_WINDOWS(
      "the case stops the tool at a Linux system call by tracing it and names the temporary file after the "
      "Linux process; a signal reaches a Windows program only as Wine passes it on "
      "(WindowsConsole.CtrlCDuringTheCopyLeavesNoTemporaryFile covers Ctrl+C)");
  const std::string archive = two_entries();
  dir.write("talk", archive);
  dir.write("TALK_2.wav", "an output of an earlier run");
  const SignalledRun run = signal_during_copy(dir.path(), {"talk", "/1"}, GetParam().number);
  if (!run.traced) GTEST_SKIP() << "tracing a process is not allowed here";
  // The temporary file of the second output, named as the README says, was
  // there when the signal came.
  const std::string temporary = ".TALK_2.wav.velmext-" + std::to_string(run.pid) + "-2.tmp";
  EXPECT_EQ(run.hidden_at_signal, std::vector<std::string>{temporary});
  EXPECT_EQ(run.end_signal, GetParam().number);
  EXPECT_EQ(dir.read("TALK_1.wav"), wav1(first_samples));
  EXPECT_EQ(dir.read("TALK_2.wav"), "an output of an earlier run");
  EXPECT_EQ(dir.read("talk"), archive);
  EXPECT_EQ(hidden_names(dir.path()),
            GetParam().leaves_temporary ? std::vector<std::string>{temporary} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringACopy,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT, false},
                                           SignalCase{"Term", SIGTERM, false},
                                           SignalCase{"Hangup", SIGHUP, false},
                                           SignalCase{"Kill", SIGKILL, true}),
                         CaseName{});

// --- A full disk ---------------------------------------------------------------

TEST(FullDisk, BeforeTheHeaderIsInIsReportedAtTheHeader) {
  VELMEXT_SKIP_ON_WINDOWS(full_disk_stand_in);
  // The header goes out in one write with the first samples; a disk that
  // is full before its 44 bytes are in still fails where the header is
  // written. A file-size limit stands in for the full disk.
  TempDir dir;
  dir.write("talk", two_entries());
  dir.write("TALK_1.wav", "an output of an earlier run");
  const Outcome run = run_tool_with(
      [] {
        const rlimit limit{20, 20};
        setrlimit(RLIMIT_FSIZE, &limit);
      },
      {"talk", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(ends_with(run.out, lines({"Writing TALK_1.wav..."}) + failure_report("Disk full", "2200:0040")))
      << run.out;
  EXPECT_EQ(dir.read("TALK_1.wav"), "an output of an earlier run");
  EXPECT_EQ(hidden_names(dir.path()), std::vector<std::string>{});
}

// --- Finding names ------------------------------------------------------------

TEST(NameLookup, ExactNamesNeedNoListingOfTheirDirectory) {
  // A directory that may be entered and written but not read: the exact
  // names in it are still found, and new outputs still made.
  const BoundUser user;
  if (!user.unavailable().empty()) GTEST_SKIP() << user.unavailable();
  const TempDir& dir = user.dir();
  fs::create_directory(dir / "GAME");
  const std::string archive = two_entries();
  write_file(dir / "GAME" / "TALK", archive);
  chmod(dir.path().c_str(), 0777);
  chmod((dir / "GAME" / "TALK").c_str(), 0444);
  chmod((dir / "GAME").c_str(), 0333);
  const Outcome run = user.run({"game/talk", "/1"});
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_EQ(read_file(dir / "GAME" / "TALK_1.wav"), wav1(first_samples));
  EXPECT_EQ(read_file(dir / "GAME" / "TALK_2.wav"), wav1(second_samples));
}

}  // namespace
}  // namespace velmext::testing
