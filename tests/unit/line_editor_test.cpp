/*
 * Feeds raw key bytes through the decoder and the line editor and compares the edited text, the
 * echo and the outcome. Each byte goes to KeyDecoder::feed; when that yields a key,
 * LineEditor::apply turns it into a step with its echo and outcome. The helper type() runs this
 * path with a new decoder and editor per call, so the tests share no editing state.
 */
#include "platform/line_editor.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

struct Typed {
  std::string text;
  std::string echo;  // everything written while typing
  EditStep::Outcome outcome = EditStep::Outcome::editing;
};

Typed type(std::string_view keys, std::size_t max_length = 255) {
  KeyDecoder decoder;
  LineEditor editor(max_length);
  Typed result;
  for (const char c : keys) {
    const auto key = decoder.feed(static_cast<unsigned char>(c));
    // A byte inside an unfinished escape sequence yields no key, so there is no step to apply yet.
    if (!key) continue;
    const EditStep step = editor.apply(*key);
    result.echo += step.echo;
    result.outcome = step.outcome;
    // Enter and Ctrl-C end the line; bytes behind them are not fed.
    if (step.outcome != EditStep::Outcome::editing) break;
  }
  result.text = editor.text();
  return result;
}

struct EditCase {
  const char* name;
  std::string_view keys;
  std::string_view text;
};

class LineEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditing, GivesTheEditedLine) {
  const Typed typed = type(GetParam().keys);
  EXPECT_EQ(typed.text, GetParam().text);
  EXPECT_EQ(typed.outcome, EditStep::Outcome::finished);
}

using namespace std::string_view_literals;

// In LeftThenInsert two lefts move the cursor from 3 to 1 in "tlk", so the a lands behind the t.
// BackspaceAtStartDoesNothing splits its literal because "\x7fa" would be read as one hex escape.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditing,
    ::testing::Values(
        EditCase{"Plain", "talk\r", "talk"}, EditCase{"LineFeedEnds", "talk\n", "talk"},
        EditCase{"BackspaceDel", "tallk\x7f\x7fk\r", "talk"}, EditCase{"BackspaceCtrlH", "tax\bk\r", "tak"},
        EditCase{"BackspaceAtStartDoesNothing",
                 "\x7f"
                 "a\r",
                 "a"},
        EditCase{"LeftThenInsert", "tlk\x1b[D\x1b[Da\r", "talk"},
        EditCase{"HomeInsert", "alk\x1b[Ht\r", "talk"},
        EditCase{"HomeVariants", "c\x1b[1~b\x1bOHa\x1b[7~_\r", "_abc"},
        EditCase{"EndVariants", "b\x1b[Ha\x1b[F!\x1b[H\x1b[4~?\x1b[H\x1bOF.\x1b[H\x1b[8~;\r", "ab!?.;"},
        EditCase{"DeleteUnderCursor", "tXalk\x1b[H\x1b[C\x1b[3~\r", "talk"},
        EditCase{"DeleteAtEndDoesNothing", "talk\x1b[3~\r", "talk"},
        EditCase{"RightPastEndDoesNothing", "ab\x1b[C\x1b[Cc\r", "abc"},
        EditCase{"UnknownSequencesIgnoredWhole", "a\x1b[1;5Cb\x1b[15~c\x1bxd\x1b[Ae\r", "abcde"},
        EditCase{"OtherControlBytesDropped", "a\x01\x02\tb\r", "ab"},
        EditCase{"HighBytesInserted", "d\xe9mo\r", "d\xe9mo"}),
    velmext::testing::CaseName{});

TEST(LineEditor, RefusesKeysBeyondTheLimitWithABell) {
  // With a limit of 3 the d is refused: it echoes a bell and leaves the text alone, and Enter
  // still works.
  const Typed typed = type("abcd\r", 3);
  EXPECT_EQ(typed.text, "abc");
  EXPECT_EQ(typed.echo, "abc\a\r\n");
}

TEST(LineEditor, CtrlCInterruptsWithTheCursorAtTheEnd) {
  // Two lefts leave the cursor behind the t; the interrupt echoes "al" to move it to the end,
  // without a line break.
  const Typed typed = type("tal\x1b[D\x1b[D\x03");
  EXPECT_EQ(typed.outcome, EditStep::Outcome::interrupted);
  EXPECT_EQ(typed.text, "tal");
  EXPECT_EQ(typed.echo, "tal\b\bal");
}

TEST(LineEditor, EchoRedrawsTheTailAfterAnEdit) {
  // Insert in the middle, then erase left of the cursor: the tail is
  // rewritten, the stale cell blanked, the cursor put back.
  EXPECT_EQ(type("ac\x1b[Db").echo, "ac\bbc\b");
  // The erase steps back over the b, writes "c " to cover the old "bc", then backs up two cells to
  // stand behind the a.
  EXPECT_EQ(type("abc\x1b[D\x7f").echo, "abc\b\bc \b\b");
  EXPECT_EQ(type("abc\x1b[H\x1b[3~").echo, "abc\b\b\bbc \b\b\b");
  EXPECT_EQ(type("ab\r").echo, "ab\r\n");
}

}  // namespace
}  // namespace velmext
