// The built tool's console at its edges: names that hold control bytes,
// answer lines longer than an answer may be or without an end, keys that
// follow a lone ESC, and keys left over from the key wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "tool_under_test.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

// Cursor home, then erase the display.
constexpr std::string_view clear_screen = "\x1b[H\x1b[2J";

// A count of 2 makes room for one entry; its 7 bytes "samples" are what the header check in
// AnswerLength counts on.
std::string one_entry() { return ArchiveBuilder(2).add_entry(1, "samples").bytes(); }

// Control bytes in the output other than line ends, past the screen clear.
std::string controls_shown(std::string_view out) {
  // One clear at the very front is dropped; a later one would have its ESC bytes reported. On
  // output shorter than the sequence, substr just gives less and nothing is removed.
  if (out.substr(0, clear_screen.size()) == clear_screen) out.remove_prefix(clear_screen.size());
  std::string found;
  for (const char c : out) {
    // Where char is signed, a byte such as 0x9B would be negative and pass for one below 0x20.
    // Bytes from 0x80 up are left to eight_bit_bytes.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\r' && c != '\n') || byte == 0x7F) found.push_back(c);
  }
  return found;
}

// --- Control bytes in names and answers ----------------------------------------

// A name that would retitle a terminal, ring it and rub out a character.
const std::string hostile_name = "x\x1b]0;owned\x07\x7f.dat";
// Caret notation flips bit 0x40: 0x1B becomes ^[, 0x07 becomes ^G and 0x7F becomes ^?.
const std::string hostile_shown = "x^[]0;owned^G^?.dat";

struct ShownCase {
  const char* name;
  std::vector<std::string> args;
  std::string piped_input;  // answers from a pipe; none: no prompt is answered
  bool on_terminal;         // standard output a terminal, or a pipe
  // Each text has to appear somewhere in the output; their order is not checked.
  std::vector<std::string> expected;
  const char* not_on_windows = nullptr;
};

constexpr const char* renders_the_terminal =
    "the case checks the bytes on the terminal, and Wine's console host re-renders them "
    "(WindowsConsole.ControlBytesShowInCaretNotation checks the screen)";

class ControlBytesInNames : public ::testing::TestWithParam<ShownCase> {
 protected:
  // Runs the case; standard input is a pipe holding its answers, standard
  // output a terminal or a pipe.
  std::string run(const ShownCase& c) {
    if (!c.on_terminal) {
      const Outcome outcome = run_tool(c.args, dir.path(), c.piped_input);
      EXPECT_NE(outcome.exit_status, -1);
      return outcome.out;
    }
    std::array<int, 2> answers{};
    EXPECT_EQ(pipe(answers.data()), 0);
    // Written before the tool starts, which works because the few bytes fit into the pipe's
    // buffer.
    EXPECT_EQ(write(answers[1], c.piped_input.data(), c.piped_input.size()),
              static_cast<ssize_t>(c.piped_input.size()));
    // With the write end closed before the start, the tool meets the end of input behind the
    // answers instead of waiting for more.
    close(answers[1]);
    const int from = answers[0];
    PtyOptions options;
    // Standard input becomes the pipe while the other streams stay on the terminal. The descriptor
    // is captured by value.
    options.setup = [from] { dup2(from, 0); };
    PtySession tool(c.args, dir.path(), options);
    // Closed after the session is made, since the setup duplicates this descriptor.
    close(from);
    EXPECT_NE(tool.wait_exit(), -2);
    return tool.output();
  }
  TempDir dir;
};

TEST_P(ControlBytesInNames, AreShownInCaretNotationOnATerminalOnly) {
  VELMEXT_SKIP_ON_WINDOWS(GetParam().not_on_windows);
  // Comes after the skip, because Windows refuses a file of this name.
  dir.write(hostile_name, one_entry());
  const std::string out = run(GetParam());
  for (const std::string& text : GetParam().expected) EXPECT_NE(out.find(text), std::string::npos) << text;
  // Through a pipe the raw control bytes are the expected result, so this check would fail there.
  if (GetParam().on_terminal) {
    EXPECT_EQ(controls_shown(out), "") << out;
  }
}

std::string upper(std::string text) {
  // toupper is undefined for negative values other than EOF, hence the cast. "x^[]0;owned^G^?.dat"
  // becomes "X^[]0;OWNED^G^?.DAT"; the caret signs have no case.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A name from the command line is expected in capitals, one answered at the prompt as it was
// typed. The "\r\r\n" is what "\r\n" turns into on a terminal that puts its own "\r" before each
// "\n".
INSTANTIATE_TEST_SUITE_P(
    Outputs, ControlBytesInNames,
    ::testing::Values(
        ShownCase{"CommandLineNameOnATerminal",
                  {hostile_name, "/1"},
                  "",
                  true,
                  {"Extracting from " + upper(hostile_shown), "Writing " + upper(hostile_shown) + "_1.wav...",
                   " 1 files extracted from " + upper(hostile_shown)},
                  renders_the_terminal},
        ShownCase{"EchoedAnswerOnATerminal",
                  {"/1"},
                  hostile_name + "\n",
                  true,
                  {archive_prompt + hostile_shown + "\r\r\n", "Extracting from " + hostile_shown},
                  renders_the_terminal},
        ShownCase{"MissingNameOnATerminal",
                  {},
                  "nope\x1b[2J\n",
                  true,
                  {archive_prompt + "nope^[[2J\r\r\n", "File nope^[[2J not found!"},
                  renders_the_terminal},
        ShownCase{"EveryByteAsItIsThroughAPipe",
                  {"/1"},
                  hostile_name + "\n",
                  false,
                  {answered(archive_prompt, hostile_name), "Extracting from " + hostile_name,
                   "Writing " + hostile_name + "_1.wav..."},
                  "Windows refuses control characters in names, so the run stops at the archive "
                  "(OddNames.ControlBytes)"}),
    CaseName{});

// --- 8-bit controls, and names on standard error --------------------------------

// A name that would retitle a terminal, and clear one that takes 8-bit
// controls: CSI as a single byte and in UTF-8; its letter é is no control.
const std::string eight_bit_name =
    "in\x1b]2;OWNED\x07\x9b"
    "2J\xc2\x9b"
    "2J\xc3\xa9";
// A lone 0x9B is not valid UTF-8 and shows as the byte <9B>; C2 9B encodes U+009B and shows as
// that code point; C3 A9 is a letter and passes unchanged. The ASCII letters are in capitals
// already, as the name comes from the command line.
const std::string eight_bit_shown = "IN^[]2;OWNED^G<9B>2J<U+009B>2J\xc3\xa9";

// Bytes from 0x80 to 0x9F: what a terminal may take as an 8-bit control.
std::string eight_bit_bytes(std::string_view out) {
  // This looks at single bytes and knows no UTF-8. The letter é (C3 A9) passes, but É (C3 89)
  // would be reported although it is no control, so the names in the cases must avoid such
  // letters.
  std::string found;
  for (const char c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte <= 0x9F) found.push_back(c);
  }
  return found;
}

struct StreamCase {
  const char* name;
  std::vector<std::string> args;
  bool output_on_terminal;  // standard output on the terminal too, or in a file
  std::string shown;
};

class NamesOnEitherStream : public ::testing::TestWithParam<StreamCase> {
 protected:
  TempDir dir;
  // Holds the redirected output, so that the tool's own directory contains nothing but the
  // archive.
  TempDir elsewhere;
};

TEST_P(NamesOnEitherStream, ShowNoControlsOnATerminal) {
  VELMEXT_SKIP_ON_WINDOWS(renders_the_terminal);
  const StreamCase& c = GetParam();
  dir.write("talk", one_entry());
  PtyOptions options;
  const std::string output_file = (elsewhere / "out").string();
  if (!c.output_on_terminal) {
    // With descriptor 1 on the file, the terminal receives standard error alone, and tool.output()
    // below is just that stream.
    options.setup = [output_file] {
      const int fd = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, 1);
    };
  }
  PtySession tool(c.args, dir.path(), options);
  EXPECT_NE(tool.wait_exit(), -2);
  const std::string& out = tool.output();
  EXPECT_NE(out.find(c.shown), std::string::npos) << out;
  EXPECT_EQ(controls_shown(out), "") << out;
  EXPECT_EQ(eight_bit_bytes(out), "") << out;
}

// The first two cases differ only in where standard output goes: the report must be free of
// controls on the terminal even while standard output is a file. The option texts keep their case,
// unlike the names.
INSTANTIATE_TEST_SUITE_P(Streams, NamesOnEitherStream,
                         ::testing::Values(StreamCase{"ListingReportOnStandardError",
                                                      {"--list", eight_bit_name},
                                                      false,
                                                      "velmext: " + eight_bit_shown + ": not found"},
                                           StreamCase{"ListingReportWithBothStreamsOnTheTerminal",
                                                      {"--list", eight_bit_name},
                                                      true,
                                                      "velmext: " + eight_bit_shown + ": not found"},
                                           StreamCase{"UnknownOptionOnStandardError",
                                                      {"--x\x1b]2;X\x07\x9b"},
                                                      false,
                                                      "velmext: unknown option '--x^[]2;X^G<9B>'"},
                                           StreamCase{"OptionWordOnStandardError",
                                                      {"--list", "talk", "/\xc2\x9b"},
                                                      false,
                                                      "velmext: option word '/<U+009B>' is none of /1 to /7"},
                                           StreamCase{"NotFoundLineOnStandardOutput",
                                                      {eight_bit_name, "/1"},
                                                      true,
                                                      "File " + eight_bit_shown + " not found!"}),
                         CaseName{});

// TEST derives from the plain ::testing::Test, not from the fixture class of the same name, so it
// needs a directory of its own.
TEST(NamesOnEitherStream, KeepEveryByteThroughAPipe) {
  VELMEXT_SKIP_ON_WINDOWS("Windows refuses control characters in names, so the report is another one");
  TempDir dir;
  const Outcome run = run_tool({"--list", eight_bit_name}, dir.path());
  EXPECT_EQ(run.exit_status, 1);
  // The whole text is compared, so an added caret or <9B> would fail; the capitals apply here too.
  EXPECT_EQ(run.err, "velmext: " + upper(eight_bit_name) + ": not found\n");
}

// --- Answer lines too long, or without an end ----------------------------------------

TEST(AnswerLength, OverlongLineAtTheOptionPromptIsNoOption) {
  TempDir dir;
  dir.write("talk", one_entry());
  // Cut to 255 bytes and trimmed, the first line would read "4".
  const std::string overlong = "4" + std::string(300, ' ');
  const Outcome run = run_tool({"talk"}, dir.path(), overlong + "\n1\n");
  // The overlong answer must bring the prompt a second time, and the "1" behind it must then be
  // taken as a fresh line.
  EXPECT_EQ(run.out, banner + option_menu + answered(option_prompt, overlong) + answered(option_prompt, "1") +
                         extracting("TALK") + lines({"Writing TALK_1.wav..."}) + summary(1, "TALK"));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(dir.read("TALK_1.wav"), expected_header(1, 11025, 8, 7) + "samples");
}

struct UnendedCase {
  const char* name;
  std::string piped_input;  // none: standard input is /dev/zero
};

class UnendedInput : public ::testing::TestWithParam<UnendedCase> {};

TEST_P(UnendedInput, CountsAsEndedAfter64KiB) {
  TempDir dir;
  dir.write("talk", one_entry());
  const std::string input = GetParam().piped_input;
  // Standard input is replaced by /dev/zero only when the case has no input of its own. A tool
  // that looked for a line end there would read on forever, hence the time limit. Capturing by
  // reference works because `input` outlives the call.
  const Outcome run = run_tool_with(
      [&input] {
        if (!input.empty()) return;
        const int zeros = open("/dev/zero", O_RDONLY);
        dup2(zeros, 0);
      },
      {"talk"}, dir.path(), input, std::chrono::seconds(20));
  EXPECT_EQ(run.exit_status, 255);
  // The prompt appears once: the input counts as ended, not as a wrong answer that is asked for
  // again.
  EXPECT_EQ(run.out,
            banner + option_menu + option_prompt + failure_report("Input past end of file", "1000:0030"));
  // Had the "1" behind the late line end been taken as an answer, this file would exist.
  EXPECT_FALSE(dir.exists("TALK_1.wav"));
}

// The second case has 65536 digits, exactly 64 KiB, so its line end is the first byte past the
// bound. The first case has no line end at all.
INSTANTIATE_TEST_SUITE_P(Inputs, UnendedInput,
                         ::testing::Values(UnendedCase{"EndlessZeros", ""},
                                           UnendedCase{"LineEndTooLate", std::string(65536, '1') + "\n1\n"}),
                         CaseName{});

// --- Keys behind a lone ESC ----------------------------------------------------------

struct KeyCase {
  const char* name;
  std::string keys;
  std::string shows;  // what the keys lead to
};

class AfterALoneEscape : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AfterALoneEscape, TheNextKeyCounts) {
  VELMEXT_SKIP_ON_WINDOWS("Wine's console host, not the tool, decodes the terminal's escape sequences");
  TempDir dir;
  dir.write("talk", one_entry());
  PtySession tool({}, dir.path());
  ASSERT_TRUE(tool.wait_for(archive_prompt));
  // Until raw mode is on, the terminal itself would handle the keys: Ctrl-C as a signal, Enter and
  // Backspace as line editing.
  ASSERT_TRUE(tool.wait_for_raw_mode(true));
  // Sent in one piece, so no pause after the ESC tells the tool that it stood alone.
  tool.send(GetParam().keys);
  EXPECT_TRUE(tool.wait_for(GetParam().shows)) << tool.output();
}

// The ESC, or ESC with O, must vanish without taking the next key along. In "talkx", ESC, O,
// Backspace, Enter, the Backspace has to remove the x: had the O joined the answer, it would go
// instead and "talkx" would be looked up. Reaching the option prompt shows that the name came out
// as "talk".
INSTANTIATE_TEST_SUITE_P(Keys, AfterALoneEscape,
                         ::testing::Values(KeyCase{"CtrlC", "ta\x1b\x03", "ta*Break*"},
                                           KeyCase{"Enter", "talk\x1b\r", option_prompt},
                                           KeyCase{"EnterAfterEscO", "talk\x1bO\r", option_prompt},
                                           KeyCase{"BackspaceAfterEscO", "talkx\x1bO\x7f\r", option_prompt}),
                         CaseName{});

// --- The key wait --------------------------------------------------------------------

TEST(KeyWait, LeavesNoPartOfAKeyForTheShell) {
  VELMEXT_SKIP_ON_WINDOWS("Wine's console host reads all the terminal has, whatever the tool reads");
  TempDir dir;
  dir.write("talk", one_entry());
  PtySession tool({}, dir.path(), PtyOptions{{}, true});
  ASSERT_TRUE(tool.wait_for(archive_prompt));
  ASSERT_TRUE(tool.wait_for_raw_mode(true));
  // Ctrl-C at the archive prompt leads to the key wait.
  tool.send("\x03");
  ASSERT_TRUE(tool.wait_for("Hit any key to return to system"));
  // A second wait, so that the arrow key does not arrive while the terminal is still in line mode.
  ASSERT_TRUE(tool.wait_for_raw_mode(true));
  tool.send("\x1b[A");  // an arrow key: three bytes
  // 130 is the shell's convention for an interrupt, 128 plus signal number 2; the key that ends
  // the wait does not change it.
  EXPECT_EQ(tool.wait_exit(), 130);
  // The ESC alone would satisfy the wait; a tool that read just that byte would leave "[A" behind
  // as typed input for the shell.
  EXPECT_EQ(tool.unread_input(), 0U);
}

}  // namespace
}  // namespace velmext::testing
