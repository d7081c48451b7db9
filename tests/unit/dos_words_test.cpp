/*
 * Checks how a command line becomes an archive name and an option word. There are two routes: one
 * splits a single tail at its blanks, the other takes arguments that a shell has already
 * separated. Both capitalise ASCII letters, glue later words onto the second, stop at a NUL and
 * exchange the words when the first looks like an option. One table of tails runs through both, so
 * a rule changed in one route alone fails here. The remaining tests cover blanks inside arguments,
 * the name as typed and the code in the option word.
 */
#include "run/dos_words.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "case_name.hpp"
#include "joined_arguments.hpp"
#include "platform/name_matching.hpp"

namespace velmext {
namespace {

using velmext::testing::join_arguments;
using velmext::testing::PrintTo;
using namespace std::string_view_literals;

struct SplitCase {
  const char* name;
  // A view and not a C string, so that a tail can carry a NUL and what follows it.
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

// The command tails of the word rule, and the exchange of the words.
const SplitCase tail_cases[] = {
    {"Empty", "", "", ""},
    {"BlanksOnly", "    ", "", ""},
    {"NameAndOption", "speech.dat /3", "SPEECH.DAT", "/3"},
    {"OptionFirstIsExchanged", "/3 SPEECH.DAT", "SPEECH.DAT", "/3"},
    {"OptionAlone", "/3", "", "/3"},
    {"RepeatedAndTrailingBlanks", "SPEECH.DAT     /3   ", "SPEECH.DAT", "/3"},
    {"LeadingBlanksDropped", "   talk /3", "TALK", "/3"},
    {"ThirdWordGluedOn", "SPEECH.DAT /3 X", "SPEECH.DAT", "/3X"},
    {"ABC", "A B C", "A", "BC"},
    {"TwoOptionWords", "/5 /3", "/3", "/5"},
    {"TabIsNoSeparator", "SPEECH.DAT\t/3", "SPEECH.DAT\t/3", ""},
    {"LeadingTabStays", "\ttalk", "\tTALK", ""},
    {"OnlyAsciiLettersCapitalised", "d\xe9mo-\xc3\xa4z_9", "D\xe9MO-\xc3\xa4Z_9", ""},
    {"NulEndsTheTail", "talk\0 /3"sv, "TALK", ""},
    {"DirectoryPartKept", "snds/talk.dat /2", "SNDS/TALK.DAT", "/2"},
    // A first word with a second "/" is a path and stays first.
    {"AbsolutePathIsNotExchanged", "/home/x /4", "/HOME/X", "/4"},
    {"AbsolutePathAlone", "/home/me/talk.dat", "/HOME/ME/TALK.DAT", ""},
    {"RootFileGivenWithTwoSlashes", "//talk /4", "//TALK", "/4"},
    {"DirectoryWithTrailingSlash", "/snds/ /1", "/SNDS/", "/1"},
    {"OptionFirstThenAbsolutePath", "/4 /home/x", "/HOME/X", "/4"},
    {"SlashAloneIsExchanged", "/ talk", "TALK", "/"},
    {"OptionWithGluedSlashPartIsExchanged", "/3 talk /x", "TALK/X", "/3"},
};

// The exchange looks at the first word alone and comes after the gluing. "/3 talk /x" splits into
// "/3" and "talk/x"; the first has a single "/", so the two change places. In "/5 /3" the same
// rule makes "/3" the archive name.
INSTANTIATE_TEST_SUITE_P(Tails, SplitCommandTail, ::testing::ValuesIn(tail_cases),
                         velmext::testing::CaseName{});

// Every tail of the table, given as the arguments a shell makes of it,
// gives the same words by the argument rule.
class ArgumentsOfATail : public ::testing::TestWithParam<SplitCase> {};

// Cuts the tail at each single blank, so a run of blanks becomes empty arguments: "   talk /3"
// gives three empty ones, then "talk" and "/3". The argument rule has to skip them to reach the
// words of the tail rule.
TEST_P(ArgumentsOfATail, GiveTheWordsOfTheTail) {
  const SplitCase& c = GetParam();
  std::vector<std::string_view> arguments;
  // The loop ends in its body, after the last piece is stored. An empty tail therefore gives one
  // empty argument, not an empty list.
  for (std::size_t begin = 0;;) {
    const std::size_t blank = c.tail.find(' ', begin);
    // With no blank left, npos as the length takes the rest of the tail.
    arguments.push_back(c.tail.substr(begin, blank == std::string_view::npos ? blank : blank - begin));
    if (blank == std::string_view::npos) break;
    begin = blank + 1;
  }
  // Joining the pieces must give back the tail, or the comparison below would be about another
  // command line.
  ASSERT_EQ(join_arguments(arguments), c.tail);
  const CommandWords words = words_from_arguments(arguments);
  EXPECT_EQ(words.archive_name, c.archive_name);
  EXPECT_EQ(words.option_word, c.option_word);
}

// The fixture is part of the full test name, so the prefix and the table can be used a second
// time.
INSTANTIATE_TEST_SUITE_P(Tails, ArgumentsOfATail, ::testing::ValuesIn(tail_cases),
                         velmext::testing::CaseName{});

struct ArgumentsCase {
  const char* name;
  std::vector<std::string_view> arguments;
  std::string_view archive_name;
  std::string_view option_word;
};

class WordsFromArguments : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(WordsFromArguments, GivesBothWords) {
  const ArgumentsCase& c = GetParam();
  const CommandWords words = words_from_arguments(c.arguments);
  EXPECT_EQ(words.archive_name, c.archive_name);
  EXPECT_EQ(words.option_word, c.option_word);
}

// Blanks inside an argument do not split it. "/3 x" is one word with a single "/" and is exchanged
// whole, while "/home/me/My Talk" has more than one and stays first. A NUL ends the whole command
// line and not just its argument, so the "/3" behind "ta\0lk" is lost; the sv suffix is what keeps
// the NUL in the view.
INSTANTIATE_TEST_SUITE_P(
    Arguments, WordsFromArguments,
    ::testing::Values(
        ArgumentsCase{"None", {}, "", ""},
        ArgumentsCase{"BlankInsideANameStays", {"My Talk.velm", "/4"}, "MY TALK.VELM", "/4"},
        ArgumentsCase{"BlanksAroundAnArgumentDropped", {"  talk  ", " /4 "}, "TALK", "/4"},
        ArgumentsCase{"SeveralBlanksInsideStay", {"a  b", "/1"}, "A  B", "/1"},
        ArgumentsCase{"EmptyArgumentsSkipped", {"", "talk", "", "/2"}, "TALK", "/2"},
        ArgumentsCase{"BlankOnlyArgumentSkipped", {"   ", "/2", "talk"}, "TALK", "/2"},
        ArgumentsCase{"ThirdArgumentGluedOn", {"talk", "/3", "x"}, "TALK", "/3X"},
        ArgumentsCase{"BlanksInsideALaterArgumentStay", {"talk", "/3", "x y"}, "TALK", "/3X Y"},
        ArgumentsCase{"OptionWithABlankIsExchanged", {"/3 x", "talk"}, "TALK", "/3 X"},
        ArgumentsCase{"AbsolutePathWithABlank", {"/home/me/My Talk", "/4"}, "/HOME/ME/MY TALK", "/4"},
        ArgumentsCase{"OptionFirstThenPathWithABlank", {"/4", "/game dir/talk"}, "/GAME DIR/TALK", "/4"},
        ArgumentsCase{"TabsAreNoBlanks", {"\ttalk\t", "/1"}, "\tTALK\t", "/1"},
        ArgumentsCase{"NulEndsTheCommandLine", {"ta\0lk"sv, "/3"}, "TA", ""},
        ArgumentsCase{"NulInTheSecondWord", {"talk", "/3\0x"sv, "y"}, "TALK", "/3"}),
    velmext::testing::CaseName{});

// The archive name keeps its typed form beside the one in capitals, under
// both word rules and after the exchange.
struct TypedCase {
  const char* name;
  std::vector<std::string_view> arguments;
  std::string_view as_typed;
};

class NameAsTyped : public ::testing::TestWithParam<TypedCase> {};

TEST_P(NameAsTyped, IsKeptBesideTheCapitals) {
  const TypedCase& c = GetParam();
  const CommandWords words = words_from_arguments(c.arguments);
  EXPECT_EQ(words.archive_name_as_typed, c.as_typed);
  // The two forms may differ in letter case only; blanks around the name and anything from a NUL
  // on are gone from both.
  EXPECT_TRUE(equal_ignoring_case(words.archive_name, c.as_typed)) << words.archive_name;
  // Files are looked up by the typed form, not by the capitals. Without a name both are empty.
  EXPECT_EQ(name_to_look_up(words), c.as_typed);
}

// The exchange has to move the typed form along with the capitals, or "/3 tAlK" would give "/3"
// here.
TEST(NameAsTyped, IsKeptByTheTailRuleToo) {
  EXPECT_EQ(split_command_tail("  tAlK /3").archive_name_as_typed, "tAlK");
  EXPECT_EQ(split_command_tail("/3 tAlK").archive_name_as_typed, "tAlK");
  EXPECT_EQ(split_command_tail("tAlK /3").archive_name, "TALK");
}

INSTANTIATE_TEST_SUITE_P(Names, NameAsTyped,
                         ::testing::Values(TypedCase{"SmallLetters", {"talk", "/3"}, "talk"},
                                           TypedCase{"MixedCase", {"Game/Talk.Dat"}, "Game/Talk.Dat"},
                                           TypedCase{"AfterTheExchange", {"/3", "tAlK"}, "tAlK"},
                                           TypedCase{"BlanksAroundDropped", {"  my talk  ", "/1"}, "my talk"},
                                           TypedCase{"UpToANul", {"ta\0lk"sv, "/1"}, "ta"},
                                           TypedCase{"None", {"/2"}, ""}),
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
    // Asserted, since the next line looks into the optional.
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(code->digit(), c.code);
  }
}

// The word must be two bytes long with a second byte from '1' to '7'. The first byte may be "-" or
// "X" as well as "/". A glued word such as "/3X" has three bytes and gives no code.
INSTANTIATE_TEST_SUITE_P(Words, CheckOptionWord,
                         ::testing::Values(OptionCase{"Slash1", "/1", '1'}, OptionCase{"Slash7", "/7", '7'},
                                           OptionCase{"Dash5", "-5", '5'}, OptionCase{"Letter5", "X5", '5'},
                                           OptionCase{"Slash0", "/0", 0}, OptionCase{"Slash8", "/8", 0},
                                           OptionCase{"SlashA", "/A", 0}, OptionCase{"Empty", "", 0},
                                           OptionCase{"OneByte", "3", 0}, OptionCase{"ThreeBytes", "/3X", 0}),
                         velmext::testing::CaseName{});

// ArgumentsOfATail relies on this helper, so its treatment of empty arguments is pinned down here.
TEST(JoinArguments, JoinsWithSingleBlanks) {
  const std::vector<std::string_view> none;
  const std::vector<std::string_view> two{"talk", "/3"};
  const std::vector<std::string_view> with_empty{"", "/3"};
  EXPECT_EQ(join_arguments(none), "");
  EXPECT_EQ(join_arguments(two), "talk /3");
  EXPECT_EQ(join_arguments(with_empty), " /3");
  // The leading blank is dropped, which makes "/3" the first word; the exchange then leaves the
  // archive name empty.
  EXPECT_EQ(split_command_tail(join_arguments(with_empty)).archive_name, "");
  EXPECT_EQ(split_command_tail(join_arguments(with_empty)).option_word, "/3");
}

}  // namespace
}  // namespace velmext
