// Rows of the Windows build only, over pipes: drive letters, "\" paths,
// names Windows refuses, DOS attributes, and files that other Windows
// programs hold.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "tool_under_test.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

std::string two_entry_archive() {
  return ArchiveBuilder(3).add_entry(1, "first").add_entry(2, "second!").bytes();
}

// Whatever stays in the directory but the archive and the outputs: a
// temporary file left behind would show here.
std::vector<std::string> names_in(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    names.push_back(std::filesystem::relative(entry.path(), directory).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A Windows program under Wine, such as `attrib`.
Outcome run_windows(std::initializer_list<std::string> words, const std::filesystem::path& directory) {
  std::vector<std::string> command = windows_program_command();
  command.insert(command.end(), words);
  return run_program(command, directory);
}

class WindowsPaths : public ::testing::Test {
 protected:
  void SetUp() override { VELMEXT_ONLY_ON_WINDOWS(); }
  TempDir dir;
};

struct PathCase {
  const char* name;
  std::string archive;            // where the archive is, below the test's directory
  std::vector<std::string> args;  // "{dir}" stands for the directory as Windows names it
  std::string tail;               // how the console output ends
  int status;
  std::vector<std::string> files;  // everything in the directory afterwards
};

class WindowsPathRows : public WindowsPaths, public ::testing::WithParamInterface<PathCase> {};

TEST_P(WindowsPathRows, NameTheFilesAsWindowsDoes) {
  std::filesystem::create_directories((dir / GetParam().archive).parent_path());
  write_file(dir / GetParam().archive, two_entry_archive());
  std::vector<std::string> args = GetParam().args;
  for (std::string& arg : args) {
    if (const auto at = arg.find("{dir}"); at != std::string::npos) {
      arg.replace(at, 5, windows_path_of(dir.path().string()));
    }
  }
  const Outcome run = run_tool(args, dir.path());
  EXPECT_EQ(run.exit_status, GetParam().status) << run.out;
  EXPECT_TRUE(ends_with(run.out, GetParam().tail)) << run.out;
  EXPECT_EQ(names_in(dir.path()), GetParam().files);
}

// The two outputs named after `stem`, then the summary of the archive the
// run names.
std::string written(std::string_view stem, std::string_view archive) {
  const std::string name(stem);
  return lines({"Writing " + name + "_1.wav...", "Writing " + name + "_2.wav..."}) + summary(2, archive);
}
std::string written(std::string_view archive) { return written(archive, archive); }

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowsPathRows,
    ::testing::Values(
        // The directories as they are spelt on disk, the file's own name as formed.
        PathCase{"Backslashes",
                 "Game/SNDS/talk",
                 {"game\\snds\\talk", "/1"},
                 written("Game\\SNDS\\TALK"),
                 0,
                 {"Game", "Game/SNDS", "Game/SNDS/TALK_1.wav", "Game/SNDS/TALK_2.wav", "Game/SNDS/talk"}},
        PathCase{"MixedSeparators",
                 "Game/SNDS/talk",
                 {"game/snds\\talk", "/1"},
                 written("Game/SNDS\\TALK"),
                 0,
                 {"Game", "Game/SNDS", "Game/SNDS/TALK_1.wav", "Game/SNDS/TALK_2.wav", "Game/SNDS/talk"}},
        PathCase{"DriveRelative",
                 "talk",
                 {"z:talk", "/1"},
                 written("Z:TALK"),
                 0,
                 {"TALK_1.wav", "TALK_2.wav", "talk"}},
        PathCase{
            "DriveAndFullPath", "talk", {"{dir}\\talk", "/1"}, "", 0, {"TALK_1.wav", "TALK_2.wav", "talk"}},
        PathCase{"DriveThatNamesNoDrive",
                 "talk",
                 {"Q:talk", "/1"},
                 failure_report("Device unavailable", "1100:0010"),
                 255,
                 {"talk"}},
        PathCase{"DirectoryNameWindowsRefuses",
                 "a<b/talk",
                 {"a<b\\talk", "/1"},
                 failure_report("Bad file name", "1100:0010"),
                 255,
                 {"a<b", "a<b/talk"}},
        PathCase{"DeviceNameIsNoArchive", "talk", {"nul", "/1"}, lines({"File NUL not found!"}), 1, {"talk"}},
        // A file a Linux tool named "con": Windows opens the console by that
        // name, never the file.
        PathCase{"FileNamedAsADeviceIsNoArchive",
                 "con",
                 {"con", "/1"},
                 lines({"File CON not found!"}),
                 1,
                 {"con"}},
        // A colon past a drive letter names a stream of a file.
        PathCase{"StreamOfAFileTyped",
                 "talk",
                 {"talk:stream", "/1"},
                 failure_report("Bad file name", "1100:0010"),
                 255,
                 {"talk"}},
        PathCase{"OutputDirectoryNamingAStream",
                 "talk",
                 {"--output-dir", "talk:stream", "talk", "/1"},
                 failure_report("Bad file name", "1100:0040"),
                 255,
                 {"talk"}},
        PathCase{"OutputDirectoryWithBackslashes",
                 "talk",
                 {"--output-dir", "out\\wavs", "talk", "/1"},
                 written("out\\wavs\\TALK", "TALK"),
                 0,
                 {"out", "out/wavs", "out/wavs/TALK_1.wav", "out/wavs/TALK_2.wav", "talk"}},
        // Joined with the separator the directory already uses.
        PathCase{"OutputDirectoryWithSlashes",
                 "talk",
                 {"--output-dir", "new/deeper", "talk", "/1"},
                 written("new/deeper/TALK", "TALK"),
                 0,
                 {"new", "new/deeper", "new/deeper/TALK_1.wav", "new/deeper/TALK_2.wav", "talk"}},
        PathCase{"OutputDirectoryDriveRelative",
                 "talk",
                 {"--output-dir", "z:out", "talk", "/1"},
                 // A drive letter is shown in capitals, as Windows names drives.
                 written("Z:out\\TALK", "TALK"),
                 0,
                 {"out", "out/TALK_1.wav", "out/TALK_2.wav", "talk"}},
        PathCase{"OutputDirectoryOnADriveThatNamesNoDrive",
                 "talk",
                 {"--output-dir", "Q:\\out", "talk", "/1"},
                 failure_report("Device unavailable", "1100:0040"),
                 255,
                 {"talk"}},
        // Windows drops the dots and blanks a name ends in, as the open does,
        // and the outputs are named after the name it opens.
        PathCase{"TrailingDotTyped",
                 "talk",
                 {"talk.", "/1"},
                 written("TALK", "TALK."),
                 0,
                 {"TALK_1.wav", "TALK_2.wav", "talk"}},
        PathCase{"TrailingDotsAndBlanksTyped",
                 "talk.dat",
                 {"talk.dat. .", "/1"},
                 written("TALK.DAT", "TALK.DAT. ."),
                 0,
                 {"TALK.DAT_1.wav", "TALK.DAT_2.wav", "talk.dat"}},
        PathCase{"TrailingDotTypedWithAnOutputDirectory",
                 "talk",
                 {"--output-dir", "out", "talk.", "/1"},
                 written("out\\TALK", "TALK."),
                 0,
                 {"out", "out/TALK_1.wav", "out/TALK_2.wav", "talk"}},
        // A name Windows cannot open by its own name never counts.
        PathCase{
            "EntryEndingInADot", "talk.", {"talk.", "/1"}, lines({"File TALK. not found!"}), 1, {"talk."}},
        PathCase{
            "EntryEndingInABlank", "talk ", {"talk", "/1"}, lines({"File TALK not found!"}), 1, {"talk "}},
        PathCase{"EntryEndingInABlankMatchedByAPattern",
                 "talk ",
                 {"tal*", "/1"},
                 lines({"File TAL* not found!"}),
                 1,
                 {"talk "}},
        PathCase{
            "OnlyDotsNameTheDirectory", "talk", {"...", "/1"}, lines({"File ... not found!"}), 1, {"talk"}},
        // Letters beyond ASCII in another case, as the file system compares
        // them; the name is shown with the capitals of a to z only.
        PathCase{"UmlautInAnotherCase",
                 "t\xC3\xA4lk",
                 {"T\xC3\x84LK", "/1"},
                 written("T\xC3\x84LK"),
                 0,
                 {"T\xC3\x84LK_1.wav", "T\xC3\x84LK_2.wav", "t\xC3\xA4lk"}},
        PathCase{
            "CyrillicInAnotherCase",
            "\xD0\xB6\xD1\x83\xD0\xBA",
            {"\xD0\x96\xD0\xA3\xD0\x9A", "/1"},
            written("\xD0\x96\xD0\xA3\xD0\x9A"),
            0,
            {"\xD0\x96\xD0\xA3\xD0\x9A_1.wav", "\xD0\x96\xD0\xA3\xD0\x9A_2.wav", "\xD0\xB6\xD1\x83\xD0\xBA"}},
        PathCase{"UmlautShownWithCapitalsOfAToZOnly",
                 "t\xC3\xA4lk",
                 {"t\xC3\xA4lk", "/1"},
                 written("T\xC3\xA4LK"),
                 0,
                 {"T\xC3\xA4LK_1.wav", "T\xC3\xA4LK_2.wav", "t\xC3\xA4lk"}},
        PathCase{"OtherLetterIsNoMatch",
                 "t\xC3\xA4lk",
                 {"T\xC3\x96LK", "/1"},
                 lines({"File T\xC3\x96LK not found!"}),
                 1,
                 {"t\xC3\xA4lk"}},
        // FindFirstFile's own patterns would match the short name X~????.WAV.
        PathCase{"ShortNamesNeverMatch",
                 "talk.wavx",
                 {"*.wav", "/1"},
                 lines({"File *.WAV not found!"}),
                 1,
                 {"talk.wavx"}}),
    CaseName{});

TEST_F(WindowsPaths, DriveThatNamesNoDriveTypedAtThePrompt) {
  const Outcome run = run_tool({"/1"}, dir.path(), "q:\\talk\n");
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(ends_with(
      run.out, answered(archive_prompt, "q:\\talk") + failure_report("Device unavailable", "1100:0010")));
}

TEST_F(WindowsPaths, TrailingDotAnsweredAtThePrompt) {
  dir.write("talk", two_entry_archive());
  const Outcome run = run_tool({"/1"}, dir.path(), "talk. \n");
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_TRUE(ends_with(run.out, written("talk", "talk."))) << run.out;
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"talk", "talk_1.wav", "talk_2.wav"}));
}

// A network share that is not there: a message of the tool's own, with the
// system's reason on standard error.
TEST_F(WindowsPaths, OutputDirectoryOnAMissingShare) {
  dir.write("talk", two_entry_archive());
  const Outcome run = run_tool({"--output-dir", "\\\\server\\share\\out", "talk", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(ends_with(run.out, failure_report("Path not found", "1100:0040"))) << run.out;
  EXPECT_EQ(run.err.find("Unexpected system error"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\\\\server\\share\\out: "), std::string::npos) << run.err;
}

std::string archive_holding(std::string_view samples) {
  return ArchiveBuilder(2).add_entry(1, samples).bytes();
}

// Beside a look-alike in another case, the name as typed is the archive.
struct TwinCase {
  const char* name;
  std::string typed;
  std::string taken;  // the file whose samples come out
};

class CaseTwins : public WindowsPaths, public ::testing::WithParamInterface<TwinCase> {};

TEST_P(CaseTwins, TakeTheNameAsTyped) {
  dir.write("talk", archive_holding("lower"));
  dir.write("TALK", archive_holding("upper"));
  const Outcome run = run_tool({"--output-dir", "out", GetParam().typed, "/1"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.out;
  EXPECT_EQ(dir.read("out/TALK_1.wav").substr(44), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(Names, CaseTwins,
                         ::testing::Values(TwinCase{"Lower", "talk", "lower"},
                                           TwinCase{"Upper", "TALK", "upper"},
                                           TwinCase{"LowerWithATrailingDot", "talk.", "lower"},
                                           // Neither as typed: the first in byte order.
                                           TwinCase{"Mixed", "Talk", "upper"}),
                         CaseName{});

// Entries listed as plain files that open as no file on disk (links to
// devices, a FIFO) never count, and hide no plain file that matches too.
TEST_F(WindowsPaths, DevicesAndPipesUnderLookAlikeNamesHideNoArchive) {
  dir.write("talk", archive_holding("plain"));
  std::filesystem::create_symlink("/dev/null", dir / "TALK");
  std::filesystem::create_symlink("/dev/zero", dir / "TAlk");
  ASSERT_EQ(mkfifo((dir / "Talk").c_str(), 0600), 0);
  const Outcome run = run_tool({"--output-dir", "out", "tAlK", "/1"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.out;
  EXPECT_EQ(dir.read("out/TALK_1.wav").substr(44), "plain");
  // Alone, they are not found.
  std::filesystem::remove(dir / "talk");
  const Outcome alone = run_tool({"tAlK", "/1"}, dir.path());
  EXPECT_EQ(alone.exit_status, 1) << alone.out;
  EXPECT_TRUE(ends_with(alone.out, lines({"File TALK not found!"}))) << alone.out;
}

struct AttributeCase {
  const char* name;
  const char* attribute;  // as `attrib` sets it
};

class DosAttributes : public WindowsPaths, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(DosAttributes, HideTheArchive) {
  dir.write("talk", two_entry_archive());
  ASSERT_EQ(run_windows({"attrib", GetParam().attribute, "talk"}, dir.path()).exit_status, 0);
  // `attrib` lists the attribute letters in front of the file's path.
  const Outcome shown = run_windows({"attrib", "talk"}, dir.path());
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(GetParam().attribute[1])));
  if (shown.out.substr(0, shown.out.find(':')).find(letter) == std::string::npos) {
    // Wine keeps DOS attributes in extended attributes of the Linux file.
    GTEST_SKIP() << "this file system keeps no DOS attributes: " << shown.out;
  }
  const Outcome run = run_tool({"talk", "/1"}, dir.path());
  EXPECT_EQ(run.out, banner + lines({"File TALK not found!"}));
  EXPECT_EQ(run.exit_status, 1);
}

INSTANTIATE_TEST_SUITE_P(Attributes, DosAttributes,
                         ::testing::Values(AttributeCase{"Hidden", "+h"}, AttributeCase{"System", "+s"}),
                         CaseName{});

struct HeldCase {
  const char* name;
  std::string held;  // the file another program holds
  const char* how;   // how it holds it: "open" with no sharing, or "lock"
  std::string address;
};

class HeldByAnotherProgram : public WindowsPaths, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldByAnotherProgram, IsPermissionDeniedAndLeftAsItWas) {
  dir.write("talk", two_entry_archive());
  dir.write("TALK_2.wav", "held by another program");
  const Outcome run = [&] {
    const WindowsFileHolder other_program(dir / GetParam().held, GetParam().how);
    EXPECT_TRUE(other_program.holding());
    return run_tool({"talk", "/1"}, dir.path());
  }();
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(ends_with(run.out, failure_report("Permission denied", GetParam().address))) << run.out;
  EXPECT_EQ(dir.read("TALK_2.wav"), "held by another program");
  EXPECT_EQ(dir.read("talk"), two_entry_archive());
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldByAnotherProgram,
                         ::testing::Values(HeldCase{"ArchiveOpen", "talk", "open", "1100:0020"},
                                           HeldCase{"ArchiveLocked", "talk", "lock", "1100:0020"},
                                           HeldCase{"OutputOpen", "TALK_2.wav", "open", "2200:0020"},
                                           HeldCase{"OutputLocked", "TALK_2.wav", "lock", "2200:0020"}),
                         CaseName{});

TEST_F(WindowsPaths, OutputsLeaveNoTemporaryFiles) {
  dir.write("talk", two_entry_archive());
  dir.write("TALK_1.wav", std::string(5000, 'L'));
  std::filesystem::create_directory(dir / "TALK_2.wav");  // the second output fails
  const Outcome run = run_tool({"talk", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"TALK_1.wav", "TALK_2.wav", "talk"}));
  EXPECT_EQ(dir.read("TALK_1.wav").size(), 44U + 5U);
}

TEST_F(WindowsPaths, DeviceUnderAnOutputsNameIsRefused) {
  dir.write("talk", two_entry_archive());
  std::filesystem::create_symlink("/dev/null", dir / "TALK_1.wav");
  const Outcome run = run_tool({"talk", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(ends_with(run.out, failure_report("Path/File access error", "2200:0020"))) << run.out;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "TALK_1.wav"));
}

}  // namespace
}  // namespace velmext::testing
