// Which file the built tool takes as the archive: the plain file that the
// existence test found and nothing else, a name from the command line
// exactly as typed first, and nothing put in the archive's place between
// the test and the opening; and where its outputs go: into the directory it
// was found in, as on disk, whatever case the typed directory parts have,
// with a run, --list and --json saying the same place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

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

const std::string first_samples = pattern_bytes(700, 1);
const std::string second_samples = pattern_bytes(300, 2);

std::string two_entries() {
  return ArchiveBuilder(3).add_entry(1, first_samples).add_entry(2, second_samples).bytes();
}

// Another valid archive, which no run here may take for the archive.
std::string other_archive() { return ArchiveBuilder(2).add_entry(1, "other samples").bytes(); }

std::string wav1(std::string_view samples) {
  return expected_header(1, 11025, 8, static_cast<std::uint32_t>(samples.size())) + std::string(samples);
}

constexpr const char* one_spelling_only =
    "the Windows file system holds no two names that differ only in letter case";

// --- Other things whose names match ---------------------------------------------

struct BesideCase {
  const char* name;
  std::vector<std::string> args;
  std::string answer;                               // typed at the archive prompt, through a pipe
  std::function<bool(const fs::path&)> make_thing;  // beside "talk"; false: cannot be made here
  std::string shown;                                // the archive's name as the run shows it
};

bool made(int result) { return result == 0; }

// Makes a symbolic link `name` to `target` beside the archive.
std::function<bool(const fs::path&)> link_to(const char* target, const char* name) {
  return [target, name](const fs::path& d) {
    fs::create_symlink(target, d / name);
    return true;
  };
}

class ThingBesideTheArchive : public ::testing::TestWithParam<BesideCase> {
 protected:
  TempDir dir;
};

TEST_P(ThingBesideTheArchive, NeverHidesIt) {
  VELMEXT_SKIP_ON_WINDOWS(one_spelling_only);
  const BesideCase& c = GetParam();
  dir.write("talk", two_entries());
  if (!c.make_thing(dir.path())) GTEST_SKIP() << "cannot make it here: " << std::strerror(errno);
  const Outcome run = run_tool(c.args, dir.path(), c.answer);
  EXPECT_EQ(run.exit_status, 0) << run.out;
  const std::string asked = c.answer.empty() ? "" : answered(archive_prompt, c.shown);
  EXPECT_EQ(run.out, banner + asked + extracting(c.shown) +
                         lines({"Writing " + c.shown + "_1.wav...", "Writing " + c.shown + "_2.wav..."}) +
                         summary(2, c.shown));
  EXPECT_EQ(dir.read(c.shown + "_1.wav"), wav1(first_samples));
  EXPECT_EQ(dir.read(c.shown + "_2.wav"), wav1(second_samples));
}

INSTANTIATE_TEST_SUITE_P(
    Things, ThingBesideTheArchive,
    ::testing::Values(
        BesideCase{"DirectoryInCapitals",
                   {"talk", "/1"},
                   "",
                   [](const fs::path& d) { return fs::create_directory(d / "TALK"); },
                   "TALK"},
        BesideCase{"FifoInCapitals",
                   {"talk", "/1"},
                   "",
                   [](const fs::path& d) { return made(mkfifo((d / "TALK").c_str(), 0600)); },
                   "TALK"},
        BesideCase{"LinkToADeviceInCapitals", {"talk", "/1"}, "", link_to("/dev/zero", "TALK"), "TALK"},
        // No name matches exactly; of those that match ignoring case, the
        // first plain file in byte order is the archive.
        BesideCase{"DirectoryFirstInByteOrder",
                   {"/1"},
                   "TALK\n",
                   [](const fs::path& d) { return fs::create_directory(d / "Talk"); },
                   "TALK"},
        BesideCase{"LinkToADeviceFirstInByteOrder", {"TALK", "/1"}, "", link_to("/dev/zero", "Talk"), "TALK"},
        BesideCase{"LinkToADirectoryFirstInByteOrder", {"tALK", "/1"}, "", link_to(".", "TALk"), "TALK"}),
    CaseName{});

TEST(ThingBesideTheArchiveListed, NeverHidesIt) {
  VELMEXT_SKIP_ON_WINDOWS(one_spelling_only);
  TempDir dir;
  dir.write("talk", two_entries());
  fs::create_directory(dir / "TALK");
  const Outcome run = run_tool({"--list", "talk"}, dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("TALK_2.wav"), std::string::npos) << run.out;
}

// --- Something else put at the name between the test and the opening -------

struct SwapCase {
  const char* name;
  std::vector<std::string> args;
  // Puts something else at `archive`; `elsewhere` holds another archive.
  std::function<void(const fs::path& archive, const fs::path& elsewhere)> swap;
};

class ArchiveSwappedAfterTheCheck : public ::testing::TestWithParam<SwapCase> {
 protected:
  TempDir root;
};

TEST_P(ArchiveSwappedAfterTheCheck, CountsAsNotFound) {
  VELMEXT_SKIP_ON_WINDOWS(
      "the case stops the tool at a Linux system call by tracing it; Wine's calls beneath the Windows ones "
      "differ");
  const SwapCase& c = GetParam();
  const fs::path here = root / "here";
  fs::create_directory(here);
  fs::create_directory(root / "elsewhere");
  write_file(here / "talk", two_entries());
  write_file(root / "elsewhere" / "other", other_archive());
  const TracedOutcome traced = run_traced(
      c.args, here, [](const SyscallEntry& entry) { return opens(entry, "talk"); },
      [&] { c.swap(here / "talk", root / "elsewhere" / "other"); });
  if (!traced.traced) GTEST_SKIP() << "tracing a process is not allowed here";
  ASSERT_TRUE(traced.stopped) << "the archive was never opened by its name: " << traced.outcome.out;
  const Outcome& run = traced.outcome;
  EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
  if (c.args.front() == "--list") {
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "velmext: TALK: not found\n");
  } else {
    EXPECT_EQ(run.out, banner + lines({"File TALK not found!"}));
  }
  EXPECT_EQ(names_in(here), (std::set<std::string>{"talk"}));
  EXPECT_EQ(read_file(root / "elsewhere" / "other"), other_archive());
}

void replace_with_link(const fs::path& archive, const fs::path& target) {
  fs::remove(archive);
  fs::create_symlink(target, archive);
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, ArchiveSwappedAfterTheCheck,
    ::testing::Values(SwapCase{"LinkToADevice",
                               {"talk", "/1"},
                               [](const fs::path& a, const fs::path&) { replace_with_link(a, "/dev/zero"); }},
                      SwapCase{"LinkToAnotherArchive",
                               {"talk", "/1"},
                               [](const fs::path& a, const fs::path& other) { replace_with_link(a, other); }},
                      SwapCase{"AnotherArchive",
                               {"talk", "/1"},
                               [](const fs::path& a, const fs::path& other) {
                                 fs::copy_file(other, a.string() + ".new");
                                 fs::rename(a.string() + ".new", a);
                               }},
                      SwapCase{"Fifo",
                               {"talk", "/1"},
                               [](const fs::path& a, const fs::path&) {
                                 fs::remove(a);
                                 mkfifo(a.c_str(), 0600);
                               }},
                      SwapCase{
                          "ListedLinkToAnotherArchive",
                          {"--list", "talk"},
                          [](const fs::path& a, const fs::path& other) { replace_with_link(a, other); }}),
    CaseName{});

// --- A name from the command line, exactly as typed ---------------------------

TEST(TypedName, IsFoundInADirectoryThatCannotBeListed) {
  // Entered but not read by the user who runs the tool: only a name tried
  // exactly as typed can be found in it.
  const BoundUser user;
  if (!user.unavailable().empty()) GTEST_SKIP() << user.unavailable();
  const TempDir& dir = user.dir();
  fs::create_directory(dir / "x");
  write_file(dir / "x" / "talk", two_entries());
  chmod((dir / "x" / "talk").c_str(), 0644);
  // As root, the tool runs as nobody, for whom 0711 is enter-only; as its
  // owner, 0311 is.
  chmod((dir / "x").c_str(), geteuid() == 0 ? 0711 : 0311);
  const Outcome run = user.run({"--list", "x/talk"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The directory as it is on disk, the file's own name in capitals.
  EXPECT_NE(run.out.find("x/TALK_2.wav"), std::string::npos) << run.out;
}

TEST(TypedName, IsFoundAsTypedWhenTheFormatMakesEveryWordAnArchive) {
  const BoundUser user;
  if (!user.unavailable().empty()) GTEST_SKIP() << user.unavailable();
  const TempDir& dir = user.dir();
  fs::create_directory(dir / "x");
  write_file(dir / "x" / "talk", two_entries());
  chmod((dir / "x" / "talk").c_str(), 0644);
  chmod((dir / "x").c_str(), geteuid() == 0 ? 0711 : 0311);
  const Outcome listed = user.run({"-l", "-f1", "x/talk"});
  EXPECT_EQ(listed.exit_status, 0) << listed.err;
  EXPECT_NE(listed.out.find("x/TALK_2.wav"), std::string::npos) << listed.out;
  // Outputs go where the user may write.
  fs::create_directory(dir / "out");
  chmod((dir / "out").c_str(), 0777);
  // Given twice, it is found twice; the second time its outputs would
  // replace the first time's, and it is refused.
  const Outcome run = user.run({"-q", "-f1", "-o", "out", "x/talk", "x/talk"});
  EXPECT_EQ(run.exit_status, 1) << run.err;
  EXPECT_EQ(run.err, "velmext: x/talk: its outputs would replace those of x/talk\n");
  EXPECT_EQ(read_file(dir / "out" / "TALK_2.wav"), wav1(second_samples));
}

TEST(TypedName, PicksTheOwnersFileInASharedStickyDirectory) {
  VELMEXT_SKIP_ON_WINDOWS(one_spelling_only);
  // Root's "talk" and another user's "Talk" in one directory open to all,
  // as /tmp is: "talk" as typed is root's, however the other one is spelt.
  if (geteuid() != 0) GTEST_SKIP() << "giving the second file another owner needs root";
  TempDir dir;
  const fs::path shared = dir / "shared";
  fs::create_directory(shared);
  chmod(shared.c_str(), 01777);
  write_file(shared / "talk", two_entries());
  write_file(shared / "Talk", other_archive());
  ASSERT_EQ(chown((shared / "Talk").c_str(), nobody.uid, nobody.gid), 0) << std::strerror(errno);
  const Outcome run = run_tool({"talk", "/1"}, shared);
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_EQ(read_file(shared / "TALK_1.wav"), wav1(first_samples));
  EXPECT_EQ(read_file(shared / "TALK_2.wav"), wav1(second_samples));
}

// --- Where the outputs go: the directory the archive was found in ----------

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
