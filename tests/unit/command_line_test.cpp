/*
 * Checks the way from program arguments to an archive name and an option code. join_arguments
 * makes one command tail, split_command_tail cuts it into two words, and check_option_word turns
 * an option word into its code. The first two are tables of independent cases, and the last test
 * chains joining and splitting.
 */
#include "run/command_line.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

struct SplitCase {
  const char* name;
  std::string_view tail;
  std::string_view archive_name;
  std::string_view option_word;
};

class SplitCommandTail : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandTail, GivesBothWords) {
  const SplitCase& c = GetParam();
  const CommandWords words = split_command_tail(c.tail);
  EXPECT_EQ(words.archive_name, c.archive_name);
  EXPECT_EQ(words.option_word, c.option_word);
}

using namespace std::string_view_literals;

// The second word takes in everything after the first with its blanks removed, so "A B C" gives
// "A" and "BC". A first word that begins with a slash changes places with the second, whatever
// that is: "/5 /3" gives the name "/3" and the option "/5". The NUL case needs the sv suffix,
// since a plain literal would end at the NUL and never pass the bytes behind it.
INSTANTIATE_TEST_SUITE_P(
    Tails, SplitCommandTail,
    ::testing::Values(SplitCase{"Empty", "", "", ""}, SplitCase{"BlanksOnly", "    ", "", ""},
                      SplitCase{"NameAndOption", "speech.dat /3", "SPEECH.DAT", "/3"},
                      SplitCase{"OptionFirstIsExchanged", "/3 SPEECH.DAT", "SPEECH.DAT", "/3"},
                      SplitCase{"OptionAlone", "/3", "", "/3"},
                      SplitCase{"RepeatedAndTrailingBlanks", "SPEECH.DAT     /3   ", "SPEECH.DAT", "/3"},
                      SplitCase{"LeadingBlanksDropped", "   talk /3", "TALK", "/3"},
                      SplitCase{"ThirdWordGluedOn", "SPEECH.DAT /3 X", "SPEECH.DAT", "/3X"},
                      SplitCase{"ABC", "A B C", "A", "BC"}, SplitCase{"TwoOptionWords", "/5 /3", "/3", "/5"},
                      SplitCase{"TabIsNoSeparator", "SPEECH.DAT\t/3", "SPEECH.DAT\t/3", ""},
                      SplitCase{"LeadingTabStays", "\ttalk", "\tTALK", ""},
                      SplitCase{"OnlyAsciiLettersCapitalised", "d\xe9mo-\xc3\xa4z_9", "D\xe9MO-\xc3\xa4Z_9",
                                ""},
                      SplitCase{"NulEndsTheTail", "talk\0 /3"sv, "TALK", ""},
                      SplitCase{"DirectoryPartKept", "snds/talk.dat /2", "SNDS/TALK.DAT", "/2"}),
    velmext::testing::CaseName{});

struct OptionCase {
  const char* name;
  std::string_view word;
  char code;  // 0: none
};

class CheckOptionWord : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CheckOptionWord, GivesTheCodeInTheSecondByte) {
  const OptionCase& c = GetParam();
  const auto code = check_option_word(c.word);
  if (c.code == 0) {
    EXPECT_FALSE(code.has_value());
  } else {
    // An assertion rather than an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->digit(), c.code);
  }
}

// The word must be exactly two bytes with '1' to '7' as the second; the first byte is not checked,
// so "X5" gives 5 just as "/5" does.
INSTANTIATE_TEST_SUITE_P(Words, CheckOptionWord,
                         ::testing::Values(OptionCase{"Slash1", "/1", '1'}, OptionCase{"Slash7", "/7", '7'},
                                           OptionCase{"Dash5", "-5", '5'}, OptionCase{"Letter5", "X5", '5'},
                                           OptionCase{"Slash0", "/0", 0}, OptionCase{"Slash8", "/8", 0},
                                           OptionCase{"SlashA", "/A", 0}, OptionCase{"Empty", "", 0},
                                           OptionCase{"OneByte", "3", 0}, OptionCase{"ThreeBytes", "/3X", 0}),
                         velmext::testing::CaseName{});

TEST(JoinArguments, JoinsWithSingleBlanks) {
  const std::vector<std::string_view> none;
  const std::vector<std::string_view> two{"talk", "/3"};
  // An empty first argument still gets its separator, giving " /3". Splitting drops that blank,
  // finds the option first and exchanges it, which leaves the name empty.
  const std::vector<std::string_view> with_empty{"", "/3"};
  EXPECT_EQ(join_arguments(none), "");
  EXPECT_EQ(join_arguments(two), "talk /3");
  EXPECT_EQ(join_arguments(with_empty), " /3");
  EXPECT_EQ(split_command_tail(join_arguments(with_empty)).archive_name, "");
  EXPECT_EQ(split_command_tail(join_arguments(with_empty)).option_word, "/3");
}

}  // namespace
}  // namespace velmext
