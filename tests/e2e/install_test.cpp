// `cmake --install` of this build tree into a scratch DESTDIR and prefix,
// and the uninstall target after it: the program, the manual page, the
// completion and the documents arrive; uninstall takes exactly those away
// again, leaves every file it did not write and refuses another DESTDIR.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "process.hpp"
#include "temp_dir.hpp"

namespace velmext::testing {
namespace {

namespace fs = std::filesystem;

const fs::path build_tree = VELMEXT_BUILD_TREE;
const fs::path record = build_tree / "install_record.txt";

// The paths under `root`, relative to it, and which of them are files.
std::set<std::string> tree(const fs::path& root, bool files_only) {
  std::set<std::string> paths;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!files_only || !entry.is_directory() || entry.is_symlink())
      paths.insert(fs::relative(entry.path(), root).string());
  }
  return paths;
}

void place(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  write_file(file, bytes);
}

// CMake's messages are wrapped: the text with each run of blanks and line
// ends as one blank. A build tool shows a failing step's messages on
// standard error (make) or on standard output (Ninja): both are read.
std::string flat(const Outcome& run) {
  const std::string text = run.out + "\n" + run.err;
  std::string one_line;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank || (!one_line.empty() && one_line.back() != ' ')) one_line += blank ? ' ' : c;
  }
  return one_line;
}

Outcome cmake(const std::vector<std::string>& args, const std::string& destdir) {
  std::vector<std::string> command{"/usr/bin/env", "-u", "DESTDIR"};
  if (!destdir.empty()) command.push_back("DESTDIR=" + destdir);
  command.push_back(VELMEXT_CMAKE_COMMAND);
  command.insert(command.end(), args.begin(), args.end());
  return run_program(command, build_tree);
}

Outcome install(const std::string& destdir, const std::string& prefix) {
  return cmake({"--install", build_tree.string(), "--prefix", prefix}, destdir);
}

Outcome uninstall(const std::string& destdir) {
  return cmake({"--build", build_tree.string(), "--target", "uninstall"}, destdir);
}

// The build tree's own record of an install, put back as it was after the
// test's installs.
class Install : public ::testing::Test {
 protected:
  void SetUp() override {
    had_record = fs::exists(record);
    if (had_record) saved = read_file(record);
    // What other installs left in the same tree.
    place(root() / "bin/other", "other program");
    place(root() / "share/man/man1/other.1", "other page");
    place(root() / "share/doc/other/README", "other documents");
  }
  void TearDown() override {
    if (had_record)
      write_file(record, saved);
    else
      fs::remove(record);
  }
  fs::path root() const { return destdir.path() / prefix.relative_path(); }

  TempDir destdir;
  const fs::path prefix = VELMEXT_INSTALL_PREFIX;
  bool had_record = false;
  std::string saved;
};

TEST_F(Install, BringsTheToolItsPageCompletionAndDocuments) {
  const Outcome run = install(destdir.path().string(), prefix.string());
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;

  struct stat program {};
  ASSERT_EQ(stat((root() / "bin/velmext").c_str(), &program), 0);
  EXPECT_EQ(program.st_mode & 0777, 0755U);
  for (const char* file :
       {"share/man/man1/velmext.1.gz", "share/bash-completion/completions/velmext",
        "share/doc/velmext/README.md", "share/doc/velmext/LICENSE", "share/doc/velmext/copyright"})
    EXPECT_TRUE(fs::is_regular_file(root() / file)) << file;
  EXPECT_EQ(read_file(root() / "share/doc/velmext/README.md"), read_file(VELMEXT_SOURCE_TREE "/README.md"));
  EXPECT_EQ(read_file(root() / "share/bash-completion/completions/velmext"),
            read_file(VELMEXT_SOURCE_TREE "/completion/velmext.bash"));
  // Every file of docs/, when there is one, in docs/ beside the README, where
  // the README's links find it.
  const fs::path docs = VELMEXT_SOURCE_TREE "/docs";
  if (fs::is_directory(docs)) {
    for (const auto& entry : fs::recursive_directory_iterator(docs)) {
      if (!entry.is_regular_file()) continue;
      const fs::path installed = root() / "share/doc/velmext/docs" / fs::relative(entry.path(), docs);
      EXPECT_TRUE(fs::is_regular_file(installed)) << installed;
      if (fs::is_regular_file(installed)) {
        EXPECT_EQ(read_file(installed), read_file(entry.path())) << installed;
      }
    }
  }
  const std::string page = read_file(root() / "share/man/man1/velmext.1.gz");
  EXPECT_EQ(page.substr(0, 2), "\x1f\x8b");

  // The installed program runs and names where its README is.
  const Outcome help = run_program({(root() / "bin/velmext").string(), "--help"}, destdir.path());
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.out.find(prefix.string() + "/share/doc/velmext/README.md"), std::string::npos) << help.out;
}

TEST_F(Install, UninstallRemovesExactlyWhatTheInstallWrote) {
  const std::set<std::string> before = tree(destdir.path(), false);
  const std::set<std::string> files_before = tree(destdir.path(), true);
  ASSERT_EQ(install(destdir.path().string(), prefix.string()).exit_status, 0);
  ASSERT_GT(tree(destdir.path(), true).size(), files_before.size());

  const Outcome run = uninstall("");
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const std::set<std::string> after = tree(destdir.path(), false);
  for (const std::string& path : before) EXPECT_TRUE(after.count(path)) << "removed: " << path;
  EXPECT_EQ(tree(destdir.path(), true), files_before);
  EXPECT_FALSE(fs::exists(root() / "share/doc/velmext"));

  // Nothing is recorded any more: a second uninstall removes nothing.
  const Outcome again = uninstall("");
  EXPECT_NE(again.exit_status, 0);
  EXPECT_NE(flat(again).find("is recorded: nothing to remove"), std::string::npos) << again.out << again.err;
}

TEST_F(Install, UninstallWithAnotherDestdirRemovesNothing) {
  // Under a --prefix of its own, which the record keeps.
  const fs::path other_prefix = "/opt/velmext-test";
  ASSERT_EQ(install(destdir.path().string(), other_prefix.string()).exit_status, 0);
  ASSERT_TRUE(fs::exists(destdir.path() / other_prefix.relative_path() / "bin/velmext"));
  const std::set<std::string> installed = tree(destdir.path(), false);
  TempDir elsewhere;
  const Outcome run = uninstall(elsewhere.path().string());
  EXPECT_NE(run.exit_status, 0);
  EXPECT_NE(flat(run).find("not " + elsewhere.path().string() + ": nothing removed"), std::string::npos)
      << run.out << run.err;
  EXPECT_EQ(tree(destdir.path(), false), installed);
  // With the DESTDIR of the install it goes ahead.
  EXPECT_EQ(uninstall(destdir.path().string()).exit_status, 0);
  EXPECT_FALSE(fs::exists(destdir.path() / other_prefix.relative_path() / "bin/velmext"));
  EXPECT_TRUE(fs::exists(root() / "bin/other"));
}

TEST_F(Install, UninstallLeavesWhatALinkTookOutsideThePrefix) {
  // The completions directory of the prefix leads elsewhere: the install
  // writes through it, uninstall must not remove outside the prefix.
  TempDir outside;
  fs::create_directories(root() / "share/bash-completion");
  fs::create_directory_symlink(outside.path(), root() / "share/bash-completion/completions");
  ASSERT_EQ(install(destdir.path().string(), prefix.string()).exit_status, 0);
  ASSERT_TRUE(fs::exists(outside / "velmext"));

  const Outcome run = uninstall("");
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_TRUE(fs::exists(outside / "velmext"));
  EXPECT_FALSE(fs::exists(root() / "bin/velmext"));
}

TEST(Help, NamesAReadmeThatIsThere) {
  // A build that is not installed names the README beside its sources; an
  // installed one its own.
  const Outcome help = run_program({VELMEXT_TOOL_PATH, "--help"}, build_tree);
  EXPECT_EQ(help.exit_status, 0);
  std::string named;
  for (const std::string intro : {"installed, the README\nis ", "beside the sources:\n  "}) {
    const std::size_t at = help.out.find(intro);
    const std::size_t end = help.out.find("README.md", at);
    if (at == std::string::npos || end == std::string::npos) continue;
    named = help.out.substr(at + intro.size(), end + 9 - at - intro.size());
  }
  ASSERT_FALSE(named.empty()) << help.out;
  EXPECT_TRUE(fs::is_regular_file(named)) << named;
}

}  // namespace
}  // namespace velmext::testing
