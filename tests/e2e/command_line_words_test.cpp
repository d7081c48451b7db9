// How the built tool takes the words of its command line: absolute paths,
// names with blanks, arguments with blanks around them, empty arguments.
#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

constexpr std::string_view here = "{dir}";  // stands for the test directory's absolute path

std::string with_directory(std::string text, const std::string& directory) {
  if (const auto at = text.find(here); at != std::string::npos) text.replace(at, here.size(), directory);
  return text;
}

// Absolute names are looked up part by part ignoring case, which needs
// every directory above the test directory to be listable.
bool ancestors_listable(std::filesystem::path path) {
  for (; path.has_relative_path(); path = path.parent_path()) {
    if (access(path.parent_path().c_str(), R_OK | X_OK) != 0) return false;
  }
  return true;
}

struct WordsCase {
  const char* name;
  std::string archive;            // where the archive lies, below the test directory
  std::vector<std::string> args;  // "{dir}" in them is the test directory
  // The name the run shows: its directory parts as on disk, its own name
  // in capitals; "{dir}" as in args.
  std::string archive_word;
  std::string output;  // the first output on disk, below the test directory
};

class CommandLineWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(CommandLineWords, NameTheArchiveAndItsOutputs) {
  const WordsCase& c = GetParam();
  TempDir dir;
  const std::string absolute = std::filesystem::absolute(dir.path()).string();
  if (!ancestors_listable(absolute)) GTEST_SKIP() << "a directory above " << absolute << " cannot be listed";
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(with_directory(arg, absolute));
  const std::string name = with_directory(c.archive_word, absolute);
  std::filesystem::create_directories((dir / c.archive).parent_path());
  write_file(dir / c.archive, ArchiveBuilder(2).add_entry(1, "samples").bytes());

  const Outcome run = run_tool(args, dir.path());
  EXPECT_EQ(run.out, banner + extracting(name) + lines({"Writing " + name + "_1.wav..."}) + summary(1, name));
  EXPECT_EQ(run.exit_status, 0);
  ASSERT_TRUE(dir.exists(c.output));
  EXPECT_EQ(dir.read(c.output), expected_header(1, 22050, 8, 7) + "samples");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineWords,
    ::testing::Values(
        WordsCase{"AbsolutePath", "talk.dat", {"{dir}/talk.dat", "/4"}, "{dir}/TALK.DAT", "TALK.DAT_1.wav"},
        WordsCase{"OptionThenAbsolutePath",
                  "talk.dat",
                  {"/4", "{dir}/talk.dat"},
                  "{dir}/TALK.DAT",
                  "TALK.DAT_1.wav"},
        WordsCase{
            "BlankInTheName", "My Talk.velm", {"My Talk.velm", "/4"}, "MY TALK.VELM", "MY TALK.VELM_1.wav"},
        WordsCase{"BlankInADirectoryOfAnAbsolutePath",
                  "game dir/talk",
                  {"{dir}/game dir/talk", "/4"},
                  "{dir}/game dir/TALK",
                  "game dir/TALK_1.wav"},
        WordsCase{"BlanksAroundTheArguments", "talk", {"  talk ", " /4  "}, "TALK", "TALK_1.wav"},
        WordsCase{"EmptyArgumentsSkipped", "talk", {"", "talk", "", "/4"}, "TALK", "TALK_1.wav"},
        WordsCase{"OptionFirstStillExchanged", "talk", {"/4", "talk"}, "TALK", "TALK_1.wav"}),
    CaseName{});

TEST(CommandLineWords, AbsolutePathWithoutOptionAsksForTheOption) {
  TempDir dir;
  const std::string absolute = std::filesystem::absolute(dir.path()).string();
  if (!ancestors_listable(absolute)) GTEST_SKIP() << "a directory above " << absolute << " cannot be listed";
  dir.write("talk", ArchiveBuilder(2).add_entry(1, "x").bytes());
  const Outcome run = run_tool({absolute + "/talk"}, dir.path(), "4\n");
  // The directory parts as they are on disk, though the name was taken in capitals.
  const std::string name = absolute + "/TALK";
  EXPECT_EQ(run.out, banner + option_menu + answered(option_prompt, "4") + extracting(name) +
                         lines({"Writing " + name + "_1.wav..."}) + summary(1, name));
}

TEST(CommandLineWords, TwoSlashesNameAFileInTheRootDirectory) {
  TempDir dir;
  const Outcome run = run_tool({"//velmext-test-no-such-file", "/4"}, dir.path());
  EXPECT_EQ(run.out, banner + lines({"File //VELMEXT-TEST-NO-SUCH-FILE not found!"}));
  EXPECT_EQ(run.exit_status, 1);
}

}  // namespace
}  // namespace velmext::testing
