// How --json writes names and text: valid JSON for every byte string.
#include "run/listing_json.hpp"

#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

// The two expectations belong to the same bytes: body is how they are written, utf8 whether they
// were valid as they came.
struct StringCase {
  const char* name;
  // A counted string, since a case can hold a NUL: ControlBytes passes the length 4, and without
  // it the literal would end before its last byte.
  std::string bytes;
  std::string body;  // inside the quotes
  // Independent of escaping: a C1 control is escaped and is still valid UTF-8.
  bool utf8;
};

class JsonStrings : public ::testing::TestWithParam<StringCase> {};

TEST_P(JsonStrings, AreValidJsonForEveryByteString) {
  EXPECT_EQ(json_string_body(GetParam().bytes), GetParam().body);
  EXPECT_EQ(is_valid_utf8(GetParam().bytes), GetParam().utf8);
}

// An invalid sequence gives one U+FFFD (EF BF BD) for each of its bytes, not one for the whole:
// the cut E2 82 gives two, the surrogate ED A0 80 three. Valid characters pass unchanged, apart
// from the quote, the backslash and control characters.
INSTANTIATE_TEST_SUITE_P(
    Names, JsonStrings,
    ::testing::Values(
        StringCase{"Plain", "TALK.DAT_1.wav", "TALK.DAT_1.wav", true},
        StringCase{"QuoteAndBackslash", "a\"b\\c", "a\\\"b\\\\c", true},
        StringCase{"ControlBytes", std::string("\x1B\n\x7F\0", 4), "\\u001b\\u000a\\u007f\\u0000", true},
        StringCase{"C1ControlInUtf8",
                   "a\xC2\x9B"
                   "b",
                   "a\\u009bb", true},
        StringCase{"NoBreakSpaceStaysAsItIs", "\xC2\xA0", "\xC2\xA0", true},
        StringCase{"TwoThreeFourByteCharacters", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5",
                   "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5", true},
        StringCase{"Latin1Byte", "t\xE9lk", "t\xEF\xBF\xBDlk", false},
        StringCase{"LoneContinuation", "\x80", "\xEF\xBF\xBD", false},
        StringCase{"CutShortAtTheEnd", "a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD", false},
        StringCase{"OverlongSlash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD", false},
        StringCase{"OverlongThreeBytes", "\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false},
        StringCase{"Surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false},
        StringCase{"PastTheLastCodePoint", "\xF4\x90\x80\x80",
                   "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false}),
    velmext::testing::CaseName{});

// Without rows the keys stay and hold null, 0 or an empty list, so a reader of the JSON need not
// test for missing ones.
TEST(JsonDocument, HoldsEveryKeyForAnEmptyArchive) {
  Listing listing;
  listing.summary = summarize(listing.rows, 32);
  EXPECT_EQ(
      listing_json(listing, "dir/empty", "dir/EMPTY"),
      "{\n"
      "  \"archive\": {\"path\": \"dir/empty\", \"path_bytes\": null, \"name\": \"dir/EMPTY\", "
      "\"name_bytes\": null, "
      "\"size\": 32, \"count\": 0},\n"
      "  \"entries\": [],\n"
      "  \"bytes_to_write\": 0,\n"
      "  \"format\": null,\n"
      "  \"suggestion\": {\"option\": null, \"runner_up\": null, \"confidence\": null, \"differs\": []},\n"
      "  \"warnings\": []\n"
      "}\n");
}

}  // namespace
TEST(JsonDocument, OnOneLineKeepsEveryCharacterOfItsStrings) {
  Listing listing;
  listing.summary = summarize(listing.rows, 32);
  // The name holds a comma, a line feed and two blanks, which is just what the layout between keys
  // looks like. Its line feed is already escaped in the document, so json_line must drop only the
  // layout's own, and both blanks survive.
  EXPECT_EQ(json_line(listing_json(listing, "A,\n  B", "A,\n  B")),
            "{\"archive\": {\"path\": \"A,\\u000a  B\", \"path_bytes\": null, \"name\": \"A,\\u000a  B\", "
            "\"name_bytes\": null, \"size\": 32, \"count\": 0}, "
            "\"entries\": [], \"bytes_to_write\": 0, \"format\": null, "
            "\"suggestion\": {\"option\": null, \"runner_up\": null, \"confidence\": null, \"differs\": []}, "
            "\"warnings\": []}");
}

}  // namespace velmext
