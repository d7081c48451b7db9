// The Windows build at a console: Wine's console host on a pseudo-terminal.
// The host re-renders what the tool writes (cursor moves, line erases), so
// these cases check what the screen shows and which files result, not the
// bytes on the terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "screen.hpp"
#include "temp_dir.hpp"
#include "tool_under_test.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

// Gaps of Wine 8's console host on a Unix terminal, which the tool does not
// work around.
constexpr const char* raw_ctrl_c_gap =
    "Wine 8 gap: a Ctrl+C typed on the terminal becomes a console control event even with processed "
    "input off, so it never reaches a prompt as a key (the run ends through the control handler)";
constexpr const char* ctrl_z_gap =
    "Wine 8 gap: the console host leaves the terminal's signal keys on, so a Ctrl+Z typed on the terminal "
    "is its suspend key and never reaches the program";
constexpr const char* tilde_home_end_gap =
    "Wine 8 gap: ESC[1~ and ESC[4~ (Home and End of many terminals) arrive as virtual key 0";

// Wine passes on the low byte of STATUS_CONTROL_C_EXIT (0xC000013A) as
// the exit status of a program ended by Ctrl+C.
constexpr int ended_by_ctrl_c = 0x3A;

constexpr std::size_t screen_rows = 25;
constexpr std::size_t screen_columns = 300;

Screen screen_of(const std::string& output, std::string_view shown_before = {}) {
  Screen screen(screen_rows, screen_columns);
  screen.feed(shown_before);
  screen.feed(output);
  return screen;
}

bool shows_line(const std::string& output, std::string_view line) {
  const auto all = screen_of(output).lines();
  return std::find(all.begin(), all.end(), line) != all.end();
}

bool waits_for_line(PtySession& tool, std::string_view line) {
  return tool.wait_until([line](const std::string& output) { return shows_line(output, line); });
}

// Wine's console host takes the terminal out of line mode only once the
// tool first reads a key; keys sent before that would be echoed by the
// terminal itself.
bool waits_for_prompt(PtySession& tool, std::string_view prompt_shown) {
  return waits_for_line(tool, prompt_shown) && tool.wait_for_raw_mode();
}

// The prompt's trailing blank is shown as a cursor move, so the line on
// the screen ends with the prompt's colon until something is typed.
const std::string archive_prompt_shown = "Enter VELM file to extract from:";
const std::string option_prompt_shown = "Select options for .wav files to extract:";

// Wine shows no state that tells when the tool has dropped the keys typed
// ahead and waits for a fresh one; a key pressed again and again until the
// tool ends is sure to come after that.
bool press_keys_until_it_ends(PtySession& tool) {
  for (int presses = 0; presses < 100; ++presses) {
    tool.send("k");
    if (tool.wait_until([&](const std::string&) { return !tool.running(); },
                        std::chrono::milliseconds(200))) {
      return true;
    }
  }
  return false;
}

class WindowsConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    VELMEXT_ONLY_ON_WINDOWS();
    dir.write("talk", ArchiveBuilder(2).add_entry(1, "samples").bytes());
  }
  TempDir dir;
};

TEST_F(WindowsConsole, EditedAnswersDriveAWholeRun) {
  PtySession tool({}, dir.path());
  ASSERT_TRUE(waits_for_prompt(tool, archive_prompt_shown));
  tool.send(
      "tlk\x1b[D\x1b[D"
      "a\r");
  ASSERT_TRUE(waits_for_prompt(tool, option_prompt_shown));
  tool.send("9\r");  // refused: asked again
  ASSERT_TRUE(waits_for_line(tool, option_prompt + "9"));
  tool.send("4\r");
  EXPECT_EQ(tool.wait_exit(), 0);
  const std::string shown = screen_of(tool.output()).text();
  EXPECT_NE(shown.find(archive_prompt + "talk\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find(option_prompt + "9\n" + option_prompt + "4\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Writing talk_1.wav...\n\n 1 files extracted from talk\n"), std::string::npos)
      << shown;
  EXPECT_EQ(dir.read("talk_1.wav").substr(44), "samples");
}

struct EditCase {
  const char* name;
  std::string keys;  // typed at the archive prompt, Enter included
  const char* wine_gap = nullptr;
};

class WindowsConsoleEditing : public WindowsConsole, public ::testing::WithParamInterface<EditCase> {};

TEST_P(WindowsConsoleEditing, GivesTheArchiveName) {
  if (GetParam().wine_gap != nullptr) GTEST_SKIP() << GetParam().wine_gap;
  PtySession tool({"/1"}, dir.path());
  ASSERT_TRUE(waits_for_prompt(tool, archive_prompt_shown));
  tool.send(GetParam().keys);
  EXPECT_EQ(tool.wait_exit(), 0) << screen_of(tool.output()).text();
  EXPECT_TRUE(dir.exists("talk_1.wav"));
}

INSTANTIATE_TEST_SUITE_P(Keys, WindowsConsoleEditing,
                         ::testing::Values(EditCase{"HomeAndEnd", "al\x1b[Ht\x1b[Fk\r"},
                                           EditCase{"Ss3HomeAndEnd", "al\x1bOHt\x1bOFk\r"},
                                           EditCase{"BackspaceAndDelete", "taxx\x7f\x1b[D\x1b[3~lk\r"},
                                           // The whole "é" goes, not a byte of it.
                                           EditCase{"BackspaceErasesACharacter", "talk\xc3\xa9\x7f\r"},
                                           EditCase{"TildeHomeAndEnd", "al\x1b[1~t\x1b[4~k\r",
                                                    tilde_home_end_gap}),
                         CaseName{});

// A control character typed or pasted shows as every shown name shows it.
TEST_F(WindowsConsole, EchoShowsControlsAsText) {
  PtySession tool({"/1"}, dir.path());
  ASSERT_TRUE(waits_for_prompt(tool, archive_prompt_shown));
  tool.send(
      "x\xc2\x9b"
      "2J\r");
  EXPECT_EQ(tool.wait_exit(), 1) << screen_of(tool.output()).text();
  EXPECT_TRUE(shows_line(tool.output(), archive_prompt + "x<U+009B>2J")) << screen_of(tool.output()).text();
  EXPECT_TRUE(shows_line(tool.output(), "File x<U+009B>2J not found!")) << screen_of(tool.output()).text();
}

// Ctrl+D, and Windows' own Ctrl+Z, on an empty line end the input as the
// end of a pipe does.
class EndOfFileKey : public WindowsConsole, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EndOfFileKey, OnAnEmptyLineEndsTheInput) {
  if (GetParam().wine_gap != nullptr) GTEST_SKIP() << GetParam().wine_gap;
  PtySession tool({"/1"}, dir.path());
  ASSERT_TRUE(waits_for_prompt(tool, archive_prompt_shown));
  tool.send(GetParam().keys);
  ASSERT_TRUE(waits_for_line(tool, "Hit any key to return to system")) << screen_of(tool.output()).text();
  EXPECT_TRUE(press_keys_until_it_ends(tool));
  EXPECT_EQ(tool.wait_exit(), 255);
  EXPECT_TRUE(shows_line(tool.output(), "Input past end of file in module VELMEXT at address 1000:0030"))
      << screen_of(tool.output()).text();
}

INSTANTIATE_TEST_SUITE_P(Keys, EndOfFileKey,
                         ::testing::Values(EditCase{"CtrlD", "t\x7f\x04"},
                                           EditCase{"CtrlZ", "\x1a", ctrl_z_gap}),
                         CaseName{});

TEST_F(WindowsConsole, ClearsTheScreenFirst) {
  PtySession tool({"talk", "/1"}, dir.path());
  EXPECT_EQ(tool.wait_exit(), 0);
  const auto rows = screen_of(tool.output(), "earlier output\r\nof another program\r\n").rows();
  EXPECT_EQ(rows[0], "VELMEXT 1.0 - VELM speech archive extractor");
  for (const std::string& row : rows) EXPECT_EQ(row.find("earlier output"), std::string::npos);
}

TEST_F(WindowsConsole, NamesShowInUtf8) {
  dir.write("r\xc3\xa9plique", ArchiveBuilder(2).add_entry(1, "x").bytes());
  PtySession tool({"r\xc3\xa9plique", "/1"}, dir.path());
  EXPECT_EQ(tool.wait_exit(), 0);
  EXPECT_TRUE(shows_line(tool.output(), "Writing R\xc3\xa9PLIQUE_1.wav..."))
      << screen_of(tool.output()).text();
}

TEST_F(WindowsConsole, ControlBytesShowInCaretNotation) {
  // Answers from a pipe, output on the console: the echo and the message
  // show the name's ESC in caret notation instead of clearing the screen.
  std::array<int, 2> answers{};
  ASSERT_EQ(pipe(answers.data()), 0);
  const std::string typed = "nope\x1b[2J\n";
  ASSERT_EQ(write(answers[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  close(answers[1]);
  const int from = answers[0];
  PtyOptions options;
  options.setup = [from] { dup2(from, 0); };
  PtySession tool({"/1"}, dir.path(), options);
  close(from);
  EXPECT_EQ(tool.wait_exit(), 1);
  EXPECT_TRUE(shows_line(tool.output(), archive_prompt + "nope^[[2J")) << screen_of(tool.output()).text();
  EXPECT_TRUE(shows_line(tool.output(), "File nope^[[2J not found!")) << screen_of(tool.output()).text();
}

TEST_F(WindowsConsole, FailureReportWaitsForAFreshKey) {
  PtySession tool({"/1"}, dir.path());
  ASSERT_TRUE(waits_for_prompt(tool, archive_prompt_shown));
  // An empty answer with files here; the keys behind Enter are typed ahead
  // and must not count as the key press.
  tool.send("\rzzz");
  ASSERT_TRUE(waits_for_line(tool, "Hit any key to return to system"));
  EXPECT_FALSE(
      tool.wait_until([&](const std::string&) { return !tool.running(); }, std::chrono::milliseconds(300)))
      << "ended without waiting for a key";
  EXPECT_TRUE(press_keys_until_it_ends(tool));
  EXPECT_EQ(tool.wait_exit(), 255);
  EXPECT_TRUE(shows_line(tool.output(), "Bad file name or number in module VELMEXT at address 1100:0020"));
}

// Runs in full wherever a Ctrl+C typed at a prompt reaches it as a key.
// Where the console turns it into a control event instead (Wine 8), the run
// must still end as after a Ctrl+C elsewhere, with nothing written; only the
// prompt's own answer to the key goes unchecked.
TEST_F(WindowsConsole, CtrlCAtAPromptBreaks) {
  const std::string press_a_key = "Hit any key to return to system";
  PtySession tool({"talk"}, dir.path());
  ASSERT_TRUE(waits_for_prompt(tool, option_prompt_shown));
  tool.send("12\x1b[D\x03");
  ASSERT_TRUE(tool.wait_until(
      [&](const std::string& output) { return shows_line(output, press_a_key) || !tool.running(); }));
  if (!shows_line(tool.output(), press_a_key)) {
    ASSERT_EQ(tool.wait_exit(), ended_by_ctrl_c) << screen_of(tool.output()).text();
    EXPECT_FALSE(dir.exists("talk_1.wav"));
    GTEST_SKIP() << raw_ctrl_c_gap;
  }
  EXPECT_TRUE(press_keys_until_it_ends(tool));
  EXPECT_EQ(tool.wait_exit(), 130);
  EXPECT_TRUE(shows_line(tool.output(), option_prompt + "12*Break*"));
}

TEST_F(WindowsConsole, CtrlCDuringTheCopyLeavesNoTemporaryFile) {
  // Entries of 16 MiB each, read as zeros past the archive's end: long
  // copies, most of the run's time.
  constexpr int entries = 60;
  constexpr std::uint32_t entry_length = 16 * 1024 * 1024 - 1;
  ArchiveBuilder archive(entries + 1);
  for (int k = 1; k <= entries; ++k) archive.set_record(k, 0, entry_length);
  dir.write("big", archive.bytes());
  dir.write("BIG_60.wav", "the output of an earlier run");
  PtySession tool({"big", "/1"}, dir.path());
  ASSERT_TRUE(tool.wait_for("Writing BIG_1.wav"));
  tool.send("\x03");
  EXPECT_EQ(tool.wait_exit(std::chrono::seconds(60)), ended_by_ctrl_c);
  EXPECT_FALSE(dir.exists("BIG_59.wav")) << "the run was not interrupted";
  EXPECT_EQ(dir.read("BIG_60.wav"), "the output of an earlier run");
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_NE(name.front(), '.') << "a temporary file stayed: " << name;
    if (name.starts_with("BIG_") && name != "BIG_60.wav") {
      EXPECT_EQ(entry.file_size(), 44U + entry_length) << name << " is not complete";
    }
  }
}

// The console's input mode and output code page, as another Windows
// program sees them before and after the tool in the same console.
TEST_F(WindowsConsole, ModesAreAsBeforeAfterTheRun) {
  std::vector<std::string> command = windows_program_command();
  const std::string helper = windows_path_of(windows_helper_path());
  command.insert(command.end(), {"cmd", "/c",
                                 helper + " console & " + windows_path_of(windows_tool_exe()) +
                                     " talk /1 & " + helper + " console"});
  PtySession session(PtySession::Program{command.front()}, {command.begin() + 1, command.end()}, dir.path());
  EXPECT_EQ(session.wait_exit(std::chrono::seconds(30)), 0);
  // Read from the bytes: the tool clears the screen the first line was on.
  std::vector<std::string> modes;
  const std::string& output = session.output();
  for (auto at = output.find("input mode"); at != std::string::npos; at = output.find("input mode", at + 1)) {
    modes.push_back(output.substr(at, output.find('\r', at) - at));
  }
  ASSERT_EQ(modes.size(), 2U) << screen_of(output).text();
  EXPECT_EQ(modes[0], modes[1]);
}

}  // namespace
}  // namespace velmext::testing
