/*
 * Checks how a list such as "1,4-6" becomes ranges of entry numbers and how these are held against
 * an archive's entry count. Parsing keeps the ranges as written, in their order and with overlaps,
 * and a malformed list gives no selection at all. Order and overlap are left to the queries, which
 * must find the lowest missing number and count an entry once however often it is listed.
 */
#include "run/entry_selection.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

// "low-high,..." for a list that parses, "malformed" otherwise.
std::string describe(std::string_view list) {
  // Comparing text lets one table hold both the lists that parse and those that do not.
  const auto selection = EntrySelection::parse(list);
  if (!selection) return "malformed";
  std::string text;
  for (const EntrySelection::Range range : selection->ranges()) {
    if (!text.empty()) text += ',';
    text += std::to_string(range.low) + "-" + std::to_string(range.high);
  }
  return text;
}

struct ListCase {
  const char* name;
  std::string_view list;
  std::string_view expected;
};

class EntryList : public ::testing::TestWithParam<ListCase> {};

TEST_P(EntryList, ParsesOrIsMalformed) { EXPECT_EQ(describe(GetParam().list), GetParam().expected); }

// Nine digits are the most a number may have, so each one fits a 32-bit int. The literal in
// NulInside is in two parts because "\02" would be read as one octal escape, and its length is
// given because the view would otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Lists, EntryList,
    ::testing::Values(
        ListCase{"One", "3", "3-3"}, ListCase{"NumbersAndRanges", "1,4-6", "1-1,4-6"},
        ListCase{"RangeOfOne", "5-5", "5-5"}, ListCase{"LeadingZeros", "007", "7-7"},
        ListCase{"OverlapsKept", "2-4,3", "2-4,3-3"}, ListCase{"Longest", "999999999", "999999999-999999999"},
        ListCase{"Empty", "", "malformed"}, ListCase{"Zero", "0", "malformed"},
        ListCase{"ZeroAsLowEnd", "0-3", "malformed"}, ListCase{"Backwards", "3-1", "malformed"},
        ListCase{"TrailingComma", "1,", "malformed"}, ListCase{"LeadingComma", ",1", "malformed"},
        ListCase{"EmptyItem", "1,,2", "malformed"}, ListCase{"OpenRange", "2-", "malformed"},
        ListCase{"RangeFromNothing", "-2", "malformed"}, ListCase{"TwoDashes", "1-2-3", "malformed"},
        ListCase{"Blank", "1, 2", "malformed"}, ListCase{"Sign", "+1", "malformed"},
        ListCase{"Letter", "1a", "malformed"}, ListCase{"TooLong", "1000000000", "malformed"},
        ListCase{"NulInside",
                 std::string_view("1\0"
                                  "2",
                                  3),
                 "malformed"}),
    velmext::testing::CaseName{});

struct CountCase {
  const char* name;
  std::string_view list;
  // Can be -1, which has to act like an empty archive.
  int count;                   // the archive's entry count
  std::optional<int> missing;  // the first chosen entry above it
  int chosen;                  // chosen entries within it
};

class AgainstACount : public ::testing::TestWithParam<CountCase> {};

TEST_P(AgainstACount, FindsTheFirstMissingAndCountsTheChosen) {
  const auto selection = EntrySelection::parse(GetParam().list);
  ASSERT_TRUE(selection);
  const auto missing = selection->first_missing(GetParam().count);
  EXPECT_EQ(missing ? std::optional<int>(static_cast<int>(*missing)) : std::nullopt, GetParam().missing);
  EXPECT_EQ(selection->chosen_within(GetParam().count), GetParam().chosen);
}

// With 6 entries, "5-9" chooses 5 and 6 and misses 7 first. "20,1,8-9" misses 8 first, although 20
// stands earlier in the list. "1-3,2" chooses three entries, not four.
INSTANTIATE_TEST_SUITE_P(Counts, AgainstACount,
                         ::testing::Values(CountCase{"AllThere", "1,4-6", 6, std::nullopt, 4},
                                           CountCase{"LastOneThere", "6", 6, std::nullopt, 1},
                                           CountCase{"OneAbove", "7", 6, 7, 0},
                                           CountCase{"RangeReachingAbove", "5-9", 6, 7, 2},
                                           CountCase{"LowestOfSeveralAbove", "20,1,8-9", 6, 8, 1},
                                           CountCase{"OverlapsCountOnce", "1-3,2", 3, std::nullopt, 3},
                                           CountCase{"EmptyArchive", "1", 0, 1, 0},
                                           CountCase{"CountBelowZero", "2", -1, 2, 0},
                                           CountCase{"FullArchive", "1-254", 254, std::nullopt, 254}),
                         velmext::testing::CaseName{});

TEST(EntrySelection, ContainsOnlyTheChosenNumbers) {
  const auto selection = EntrySelection::parse("2,4-5");
  ASSERT_TRUE(selection);
  std::vector<int> chosen;
  // Starts below 1 and ends above 5, so numbers on both sides of the list are tried as well as the
  // gap at 3.
  for (int number = -1; number <= 7; ++number) {
    if (selection->contains(number)) chosen.push_back(number);
  }
  EXPECT_EQ(chosen, (std::vector<int>{2, 4, 5}));
}

TEST(EntrySelection, MissingEntryText) {
  EXPECT_EQ(missing_entry_text(7, 6), "no entry 7 (the archive has 6)");
  // A count below zero is worded as 0.
  EXPECT_EQ(missing_entry_text(1, -1), "no entry 1 (the archive has 0)");
}

}  // namespace
}  // namespace velmext
