// The preview page's text rules: base64, names as HTML text, words as a
// shell reads them back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"
#include "preview/page.hpp"

namespace velmext::preview {
namespace {

using velmext::testing::PrintTo;

// Both texts are std::string, not char pointers, so a row can carry a NUL byte: "HighBytes" passes
// its length of 4 to keep the last one.
struct TextCase {
  const char* name;
  std::string in;
  std::string out;
};

class Base64 : public ::testing::TestWithParam<TextCase> {};

TEST_P(Base64, EncodesAsRfc4648Does) {
  // For "f", 0x66 gives the six-bit groups 011001 and 100000, which are Z and g, and two = signs
  // fill up the group of four.
  EXPECT_EQ(base64(std::as_bytes(std::span(GetParam().in))), GetParam().out);
}

// RFC 4648's own vectors, and bytes of every high bit.
INSTANTIATE_TEST_SUITE_P(
    Vectors, Base64,
    ::testing::Values(TextCase{"Empty", "", ""}, TextCase{"One", "f", "Zg=="}, TextCase{"Two", "fo", "Zm8="},
                      TextCase{"Three", "foo", "Zm9v"}, TextCase{"Four", "foob", "Zm9vYg=="},
                      TextCase{"Five", "fooba", "Zm9vYmE="}, TextCase{"Six", "foobar", "Zm9vYmFy"},
                      TextCase{"HighBytes", std::string("\xff\xfe\x80\0", 4), "//6AAA=="}),
    velmext::testing::CaseName{});

class HtmlText : public ::testing::TestWithParam<TextCase> {};

TEST_P(HtmlText, NeverMakesMarkup) { EXPECT_EQ(html_text(GetParam().in), GetParam().out); }

// An ampersand is escaped even where it already starts a reference, so a file named "&lt;" shows
// as those four characters. Control characters turn into caret notation, the code with bit 0x40
// flipped: 0x1b becomes ^[ and 0x7f becomes ^?. The literal is split before "e" because the hex
// escape would otherwise take that letter as another digit.
INSTANTIATE_TEST_SUITE_P(Names, HtmlText,
                         ::testing::Values(TextCase{"Plain", "TALK.DAT", "TALK.DAT"},
                                           TextCase{"Markup", "<script>&'\"",
                                                    "&lt;script&gt;&amp;&#39;&quot;"},
                                           TextCase{"References", "&lt;", "&amp;lt;"},
                                           TextCase{"Controls", "a\x1b[31m\x7f", "a^[[31m^?"},
                                           TextCase{"LettersBeyondAscii",
                                                    "Gr\xc3\xbc\xc3\x9f"
                                                    "e",
                                                    "Gr\xc3\xbc\xc3\x9f"
                                                    "e"}),
                         velmext::testing::CaseName{});

class ShellWord : public ::testing::TestWithParam<TextCase> {};

TEST_P(ShellWord, ReadsBackAsTheWord) { EXPECT_EQ(shell_word(GetParam().in), GetParam().out); }

// An empty word needs '' or the shell would drop it. No single quote can stand inside single
// quotes, so "it's" closes them after it, adds \' and opens them again for s. Bytes beyond ASCII
// are quoted too.
INSTANTIATE_TEST_SUITE_P(
    Words, ShellWord,
    ::testing::Values(TextCase{"Plain", "snds/talk.dat", "snds/talk.dat"},
                      TextCase{"AllPlainMarks", "a_b.c/d:e=f+g,h-i@j%k", "a_b.c/d:e=f+g,h-i@j%k"},
                      TextCase{"Empty", "", "''"}, TextCase{"Blank", "my talk", "'my talk'"},
                      TextCase{"Quote", "it's", "'it'\\''s'"}, TextCase{"Dollar", "$HOME", "'$HOME'"},
                      TextCase{"Glob", "*.dat", "'*.dat'"},
                      TextCase{"LettersBeyondAscii", "W\xc3\xa4vs", "'W\xc3\xa4vs'"}),
    velmext::testing::CaseName{});

}  // namespace
}  // namespace velmext::preview
