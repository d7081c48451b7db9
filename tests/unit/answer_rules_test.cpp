/*
 * Table-driven checks of how one typed line becomes a single answer or is refused. Each case goes
 * through parse_answer, where an empty optional stands for a line that must be typed again. Outer
 * blanks and leading tabs are dropped, a quote at the start takes text up to the next quote or the
 * line's end, and a comma outside quotes refuses the line.
 */
#include <gtest/gtest.h>

#include "case_name.hpp"
#include "run/dialogue.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

struct AnswerCase {
  const char* name;
  std::string_view line;
  bool single;  // false: "Redo from start"
  // Not compared when single is false, so refused lines leave it empty.
  std::string_view answer;
};

class ParseAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ParseAnswer, FollowsTheAnswerRules) {
  const AnswerCase& c = GetParam();
  const auto answer = parse_answer(c.line);
  // Stops the case on a mismatch, so the dereference below cannot meet an empty optional.
  ASSERT_EQ(answer.has_value(), c.single);
  if (c.single) {
    EXPECT_EQ(*answer, c.answer);
  }
}

// Only blanks may follow a closing quote.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseAnswer,
    ::testing::Values(AnswerCase{"Empty", "", true, ""}, AnswerCase{"Plain", "talk", true, "talk"},
                      AnswerCase{"CaseKept", "TaLk.Dat", true, "TaLk.Dat"},
                      AnswerCase{"BlanksAroundDropped", "   5   ", true, "5"},
                      AnswerCase{"LeadingTabsDropped", "\t\t5", true, "5"},
                      AnswerCase{"TrailingTabKept", "5\t", true, "5\t"},
                      AnswerCase{"InnerBlanksKept", " my talk  ", true, "my talk"},
                      AnswerCase{"Quoted", "\"5\"", true, "5"},
                      AnswerCase{"QuotedKeepsBlanksAndCommas", "  \" a, b \"  ", true, " a, b "},
                      AnswerCase{"QuoteWithoutEnd", "\"open, end ", true, "open, end "},
                      AnswerCase{"EmptyQuotes", "\"\"", true, ""},
                      AnswerCase{"CommaSplits", "5,6", false, ""},
                      AnswerCase{"TrailingComma", "5,", false, ""},
                      AnswerCase{"LeadingComma", ",5", false, ""},
                      AnswerCase{"TextAfterQuote", "\"5\"x", false, ""},
                      AnswerCase{"CommaAfterQuote", "\"5\" ,", false, ""},
                      AnswerCase{"QuoteInsideIsText", "ab\"c", true, "ab\"c"}),
    velmext::testing::CaseName{});

}  // namespace
}  // namespace velmext
