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

// Editing goes on after a suspend, as it does once the tool resumes.
Typed type(std::string_view keys, std::size_t max_length = 255, ControlBytes controls = {}) {
  KeyDecoder decoder(controls);
  LineEditor editor(max_length);
  Typed result;
  for (const char c : keys) {
    const auto key = decoder.feed(static_cast<unsigned char>(c));
    if (!key) continue;
    const EditStep step = editor.apply(*key);
    result.echo += step.echo;
    result.outcome = step.outcome;
    if (step.outcome != EditStep::Outcome::editing && step.outcome != EditStep::Outcome::suspended) break;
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
        EditCase{"HighBytesInserted", "d\xe9mo\r", "d\xe9mo"},
        // By character where the bytes are UTF-8, by byte elsewhere.
        EditCase{"BackspaceErasesACharacter", "caf\xc3\xa9\x7f\r", "caf"},
        EditCase{"BackspaceErasesAFourByteCharacter", "a\xf0\x9f\x98\x80\x7f\r", "a"},
        EditCase{"LeftAndRightStepOverACharacter", "caf\xc3\xa9\x1b[D\x1b[Dx\x1b[C\x1b[Cy\r",
                 "caxf\xc3\xa9y"},
        EditCase{"DeleteErasesACharacter",
                 "\xe2\x82\xac"
                 "1\x1b[H\x1b[3~\r",
                 "1"},
        EditCase{"BackspaceErasesAByteOfOtherText", "caf\xe9\x7f\r", "caf"},
        EditCase{"BackspaceErasesOneStrayByte", "a\xc3\xa9\xa9\x7f\r", "a\xc3\xa9"},
        EditCase{"OverlongFormIsBytes", "\xc0\xafx\x1b[D\x1b[D\x7f\r", "\xafx"},
        EditCase{"UnfinishedCharacterCountsByByte", "a\xe2\x82\r", "a\xe2\x82"},
        EditCase{"UnfinishedCharacterBeforeAKey", "a\xc3\x1b[D\x7f\r", "\xc3"},
        // A byte typed in front of a stray continuation byte joins it into
        // one character, and the cursor goes behind that.
        EditCase{"BytesJoinIntoACharacter", "\xa9\x1b[H\xc3x\r", "\xc3\xa9x"},
        // The terminal's end of file ends an empty line only; its suspend
        // key leaves the line as it is.
        EditCase{"EndOfInputOnAFullLineDoesNothing",
                 "ab\x04"
                 "c\r",
                 "abc"},
        EditCase{"SuspendKeepsTheLine", "ab\x1a\x1b[Dc\r", "acb"}),
    velmext::testing::CaseName{});

TEST(LineEditor, RefusesKeysBeyondTheLimitWithABell) {
  const Typed typed = type("abcd\r", 3);
  EXPECT_EQ(typed.text, "abc");
  EXPECT_EQ(typed.echo, "abc\a\r\n");
  // A character that does not fit is refused whole.
  EXPECT_EQ(type("abc\xc3\xa9\r", 4).text, "abc");
  EXPECT_EQ(type("abc\xc3\xa9\r", 4).echo, "abc\a\r\n");
}

TEST(LineEditor, EndOfInputOnAnEmptyLineEndsIt) {
  const Typed typed = type("\x04");
  EXPECT_EQ(typed.outcome, EditStep::Outcome::ended);
  EXPECT_EQ(typed.echo, "");
  EXPECT_EQ(type("a\x7f\x04").outcome, EditStep::Outcome::ended);
}

TEST(LineEditor, SuspendKeyAsksToStop) {
  const Typed typed = type("ab\x1a");
  EXPECT_EQ(typed.outcome, EditStep::Outcome::suspended);
  EXPECT_EQ(typed.text, "ab");
  EXPECT_EQ(typed.echo, "ab");
}

// The terminal's own characters: none, or others than Ctrl+Z and Ctrl+D.
TEST(KeyDecoder, TakesTheTerminalsControlCharacters) {
  EXPECT_EQ(type("\x04\x1a"
                 "a\r",
                 255, ControlBytes{0, 0})
                .text,
            "a");
  EXPECT_EQ(type("\x19", 255, ControlBytes{0x19, 0x01}).outcome, EditStep::Outcome::suspended);
  EXPECT_EQ(type("\x01", 255, ControlBytes{0x19, 0x01}).outcome, EditStep::Outcome::ended);
  EXPECT_EQ(type("a\x04\x1a\r", 255, ControlBytes{0x19, 0x01}).text, "a");
  // Keys with a meaning of their own keep it.
  EXPECT_EQ(type("\x03", 255, ControlBytes{0x03, 0x0D}).outcome, EditStep::Outcome::interrupted);
  EXPECT_EQ(type("\r", 255, ControlBytes{0x03, 0x0D}).outcome, EditStep::Outcome::finished);
}

struct EchoCase {
  const char* name;
  std::string_view keys;
  std::string_view echo;
};

class LineEcho : public ::testing::TestWithParam<EchoCase> {};

// What reaches the screen: every byte as make_visible shows it, one cell
// a character, so that the cursor stays over the character it is on.
TEST_P(LineEcho, ShowsTheLineAsNamesAreShown) { EXPECT_EQ(type(GetParam().keys).echo, GetParam().echo); }

INSTANTIATE_TEST_SUITE_P(
    Keys, LineEcho,
    ::testing::Values(EchoCase{"EightBitControlsPasted",
                               "\x9b"
                               "2J\x9b"
                               "31mX\r",
                               "<9B>2J<9B>31mX\r\n"},
                      EchoCase{"ControlInUtf8", "a\xc2\x9b", "a<U+009B>"},
                      EchoCase{"ControlInUtf8Erased", "\xc2\x9b\x7f",
                               "<U+009B>\b\b\b\b\b\b\b\b        \b\b\b\b\b\b\b\b"},
                      EchoCase{"LeftStepsOverAShownControl", "\x9b\x1b[D", "<9B>\b\b\b\b"},
                      EchoCase{"CharacterEchoedOnceWhole", "caf\xc3\xa9", "caf\xc3\xa9"},
                      EchoCase{"CharacterErased", "caf\xc3\xa9\x7f", "caf\xc3\xa9\b \b"},
                      EchoCase{"InsertBeforeACharacter", "\xc3\xa9\x1b[Dx", "\xc3\xa9\bx\xc3\xa9\b"},
                      EchoCase{"RightWritesTheCharacterAgain", "\xc3\xa9\x1b[D\x1b[C", "\xc3\xa9\b\xc3\xa9"},
                      EchoCase{"InsertBeforeAControl", "\x9b\x1b[Hx", "<9B>\b\b\b\bx<9B>\b\b\b\b"},
                      EchoCase{"HomeOverShownForms", "\x9b\xc3\xa9\x1b[H", "<9B>\xc3\xa9\b\b\b\b\b"},
                      // The stray byte shown on its own is written again as part of the
                      // character it joined.
                      EchoCase{"BytesJoinIntoACharacter", "\xa9\x1b[H\xc3", "\xa9\b"},
                      EchoCase{"BytesJoinIntoACharacterOnTheNextKey", "\xa9\x1b[H\xc3x", "\xa9\b\xc3\xa9x"}),
    velmext::testing::CaseName{});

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
