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

struct VisibleCase {
  const char* name;
  std::string bytes;
  std::string shown;
};

class MakeVisible : public ::testing::TestWithParam<VisibleCase> {};

TEST_P(MakeVisible, ShowsControlBytesInCaretNotation) {
  EXPECT_EQ(make_visible(GetParam().bytes), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, MakeVisible,
    ::testing::Values(VisibleCase{"PlainText", "talk.dat", "talk.dat"},
                      VisibleCase{"Escape", "a\x1b]0;x\x07", "a^[]0;x^G"},
                      VisibleCase{"NulAndUnitSeparator", "\0\x1f"s, "^@^_"},
                      VisibleCase{"Delete", "\x7f", "^?"}, VisibleCase{"LineEnds", "\r\n", "^M^J"},
                      VisibleCase{"CaretAndHighBytesStay", "^\x80\xff\xc3\xa9", "^\x80\xff\xc3\xa9"},
                      VisibleCase{"Empty", "", ""}),
    velmext::testing::CaseName{});

TEST(ShownAgain, PutsThePromptAndLineOnAFreshLineWithTheCursorWhereItWas) {
  LineEditor editor(255);
  for (const char c : std::string("talk")) editor.apply(Key{KeyKind::insert, c});
  editor.apply(Key{KeyKind::left});
  editor.apply(Key{KeyKind::left});
  EXPECT_EQ(editor.shown_again("Name: "), "\r\nName: talk\b\b");
  EXPECT_EQ(LineEditor(255).shown_again("Name: "), "\r\nName: ");
}

}  // namespace
}  // namespace velmext
