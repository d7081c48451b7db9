// Text the console shows for things from outside the tool: control bytes
// in caret notation, and a line shown again after the tool was stopped.
#include <gtest/gtest.h>

#include "case_name.hpp"
#include "platform/line_editor.hpp"
#include "platform/visible_text.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;
using namespace std::string_literals;

// Both fields are std::string so that a row can hold a NUL byte, provided its literal has the s
// suffix.
struct VisibleCase {
  const char* name;
  std::string bytes;
  std::string shown;
};

class MakeVisible : public ::testing::TestWithParam<VisibleCase> {};

// Caret notation flips bit 0x40 of the control byte: 0x1B becomes "[" (0x5B), 0x07 becomes "G"
// (0x47) and 0x7F becomes "?" (0x3F).
TEST_P(MakeVisible, ShowsControlsAsText) { EXPECT_EQ(make_visible(GetParam().bytes), GetParam().shown); }

// Bytes 0x80 to 0x9F are controls only when they stand alone, shown as <9B>, or when encoded as C2
// 80 to C2 9F, shown as <U+009B>. Inside another valid sequence, such as the 82 in E2 82 AC, they
// stay. Some literals are split because a hex escape takes in every hex digit after it: "\x9b"
// followed by "2J" in one literal would read as \x9b2.
INSTANTIATE_TEST_SUITE_P(Bytes, MakeVisible,
                         ::testing::Values(VisibleCase{"PlainText", "talk.dat", "talk.dat"},
                                           VisibleCase{"Escape", "a\x1b]0;x\x07", "a^[]0;x^G"},
                                           VisibleCase{"NulAndUnitSeparator", "\0\x1f"s, "^@^_"},
                                           VisibleCase{"Delete", "\x7f", "^?"},
                                           VisibleCase{"LineEnds", "\r\n", "^M^J"},
                                           VisibleCase{"CaretLettersAndOtherHighBytesStay",
                                                       "^\xff\xc3\xa9\xe2\x82\xac\xe9",
                                                       "^\xff\xc3\xa9\xe2\x82\xac\xe9"},
                                           VisibleCase{"StrayEightBitControls",
                                                       "\x80"
                                                       "a\x9b"
                                                       "2J\xc3\x9f\x9f",
                                                       "<80>a<9B>2J\xc3\x9f<9F>"},
                                           VisibleCase{"ControlsInUtf8",
                                                       "\xc2\x9b"
                                                       "2J\xc2\x80\xc2\x9f\xc2\xa0",
                                                       "<U+009B>2J<U+0080><U+009F>\xc2\xa0"},
                                           // Overlong forms, surrogates and cut sequences are no
                                           // UTF-8: their C1 bytes are stray ones.
                                           VisibleCase{"BrokenSequences", "\xe0\x80\x9b\xed\xa0\x80\xc2",
                                                       "\xe0<80><9B>\xed\xa0<80>\xc2"},
                                           VisibleCase{"Empty", "", ""}),
                         velmext::testing::CaseName{});

TEST(ShownAgain, PutsThePromptAndLineOnAFreshLineWithTheCursorWhereItWas) {
  LineEditor editor(255);
  for (const char c : std::string("talk")) editor.apply(Key{KeyKind::insert, c});
  editor.apply(Key{KeyKind::left});
  editor.apply(Key{KeyKind::left});
  // A backspace moves the terminal's cursor left without erasing. After "talk" and two steps left
  // the cursor stands on the "l", so the whole line is printed and two backspaces follow.
  EXPECT_EQ(editor.shown_again("Name: "), "\r\nName: talk\b\b");
  // With an empty line there is nothing to step back over, so no backspaces come after the prompt.
  EXPECT_EQ(LineEditor(255).shown_again("Name: "), "\r\nName: ");
}

}  // namespace
}  // namespace velmext
