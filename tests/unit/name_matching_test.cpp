/*
 * Checks the text work behind finding files: matching a name against a pattern, choosing among
 * names that differ only in case, and taking paths apart. Candidates and paths are handed in as
 * plain strings, so no case depends on files that exist. The rules for separators and roots come
 * from a PathStyle argument, not from the system the tests run on, so both styles are checked
 * everywhere. The larger tables feed one parameterized test each.
 */
#include "platform/name_matching.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

struct WildcardCase {
  const char* name;
  std::string_view pattern;
  std::string_view file;
  bool matches;
};

class Wildcards : public ::testing::TestWithParam<WildcardCase> {};

// The pattern has to cover the whole name: "tal" does not match "talk". Only ASCII letters are
// matched without regard to case; the two UTF-8 forms of one accented letter differ.
TEST_P(Wildcards, MatchIgnoringCase) {
  EXPECT_EQ(wildcard_match(GetParam().pattern, GetParam().file), GetParam().matches);
}

// An empty pattern is a case of its own and matches any name, not just an empty one. In Backtracks
// the first star takes "x", and the second has to grow over "xxa" before the final b fits. A
// question mark needs exactly one character, while a star can do with none.
INSTANTIATE_TEST_SUITE_P(Patterns, Wildcards,
                         ::testing::Values(WildcardCase{"Exact", "talk", "talk", true},
                                           WildcardCase{"CaseIgnored", "TALK", "talk", true},
                                           WildcardCase{"NonAsciiCaseCounts", "\xc3\x84", "\xc3\xa4", false},
                                           WildcardCase{"EmptyMatchesAll", "", "anything", true},
                                           WildcardCase{"StarAll", "*", "a.b.c", true},
                                           WildcardCase{"StarCrossesPeriods", "t*k", "ta.lk", true},
                                           WildcardCase{"StarEmptyRun", "talk*", "talk", true},
                                           WildcardCase{"QuestionOne", "t?lk", "talk", true},
                                           WildcardCase{"QuestionNotZero", "talk?", "talk", false},
                                           WildcardCase{"Backtracks", "*a*b", "xaxxab", true},
                                           WildcardCase{"StarInNameStillWild", "a*", "a*b", true},
                                           WildcardCase{"NoMatch", "*.dat", "talk.wav", false},
                                           WildcardCase{"Prefix", "tal", "talk", false}),
                         velmext::testing::CaseName{});

// An exact name wins wherever it stands. Otherwise capitals come before small letters in byte
// order, so "TaLk" gives "TALK", and "TALK" gives "Talk" rather than "talk". Without a match the
// result is empty.
TEST(PickEntry, PrefersTheExactNameThenTheFirstInByteOrder) {
  const std::vector<std::string> names{"TALK", "Talk", "tALK", "talk", "zzz"};
  EXPECT_EQ(pick_entry(names, "talk"), "talk");
  EXPECT_EQ(pick_entry(names, "TaLk"), "TALK");
  const std::vector<std::string> lower{"Talk", "talk"};
  EXPECT_EQ(pick_entry(lower, "TALK"), "Talk");
  EXPECT_EQ(pick_entry(names, "walk"), std::nullopt);
}

// Each result is the path as typed, cut off behind one more part, so a doubled slash stays inside
// the longer ones while a trailing one is dropped. The dots count as parts like any other. A root
// alone has no parts and gives nothing.
TEST(LeadingPaths, GoPartByPart) {
  using Paths = std::vector<std::string_view>;
  EXPECT_EQ(leading_paths("a/b/c"), (Paths{"a", "a/b", "a/b/c"}));
  EXPECT_EQ(leading_paths("out"), (Paths{"out"}));
  EXPECT_EQ(leading_paths("/x//y/"), (Paths{"/x", "/x//y"}));
  EXPECT_EQ(leading_paths("./out/../o"), (Paths{".", "./out", "./out/..", "./out/../o"}));
  EXPECT_EQ(leading_paths("/"), Paths{});
  EXPECT_EQ(leading_paths(""), Paths{});
}

TEST(LeadingPaths, OnWindowsLeaveTheRootOut) {
  using Paths = std::vector<std::string_view>;
  constexpr PathStyle windows = PathStyle::windows;
  // Both separators divide here, and each is kept as it was typed.
  EXPECT_EQ(leading_paths("a\\b/c", windows), (Paths{"a", "a\\b", "a\\b/c"}));
  EXPECT_EQ(leading_paths("C:\\out\\wavs\\", windows), (Paths{"C:\\out", "C:\\out\\wavs"}));
  // A drive without a separator is no path of its own; it stays with the first part.
  EXPECT_EQ(leading_paths("c:out", windows), (Paths{"c:out"}));
  EXPECT_EQ(leading_paths("C:\\", windows), Paths{});
  // Server and share make up the root together, so the first result already lies below both.
  EXPECT_EQ(leading_paths("\\\\server\\share\\out", windows), (Paths{"\\\\server\\share\\out"}));
  EXPECT_EQ(leading_paths("\\out", windows), (Paths{"\\out"}));
  EXPECT_EQ(leading_paths("a\\b", PathStyle::posix), (Paths{"a\\b"}));
}

struct SplitCase {
  const char* name;
  std::string_view path;
  PathStyle style;
  std::string_view directory;
  std::string_view last;
};

class SplitPath : public ::testing::TestWithParam<SplitCase> {};

// The directory keeps its closing separator, so directory and last part put together give the path
// again. It also keeps "C:talk" apart from "C:\talk", which Windows takes as different files
// unless the drive's current directory is its root.
TEST_P(SplitPath, SeparatesTheLastPart) {
  const PathParts parts = split_path(GetParam().path, GetParam().style);
  EXPECT_EQ(parts.directory, GetParam().directory);
  EXPECT_EQ(parts.last, GetParam().last);
}

constexpr PathStyle posix = PathStyle::posix;
constexpr PathStyle windows = PathStyle::windows;

// A drive is one letter and a colon, and only in the Windows style; "1:talk" is an ordinary name
// there, as "c:talk" is in the posix style. A path ending in a separator has an empty last part.
INSTANTIATE_TEST_SUITE_P(
    Paths, SplitPath,
    ::testing::Values(SplitCase{"PosixParts", "a/b/c", posix, "a/b/", "c"},
                      SplitCase{"PosixNoDirectory", "c", posix, "", "c"},
                      SplitCase{"PosixTrailingSlash", "dir/", posix, "dir/", ""},
                      SplitCase{"PosixRoot", "/x", posix, "/", "x"},
                      SplitCase{"PosixBackslashIsAByte", "a\\b", posix, "", "a\\b"},
                      SplitCase{"PosixColonIsAByte", "c:talk", posix, "", "c:talk"},
                      SplitCase{"WindowsBackslash", "game\\snds\\talk", windows, "game\\snds\\", "talk"},
                      SplitCase{"WindowsSlash", "game/snds/talk", windows, "game/snds/", "talk"},
                      SplitCase{"WindowsMixed", "a/b\\c", windows, "a/b\\", "c"},
                      SplitCase{"WindowsDriveAlone", "C:talk", windows, "C:", "talk"},
                      SplitCase{"WindowsDriveLowerCase", "q:talk", windows, "q:", "talk"},
                      SplitCase{"WindowsDriveRoot", "C:\\talk", windows, "C:\\", "talk"},
                      SplitCase{"WindowsDriveOnly", "C:", windows, "C:", ""},
                      SplitCase{"WindowsNoDriveBehindADigit", "1:talk", windows, "", "1:talk"},
                      SplitCase{"WindowsUncShare", "\\\\server\\share\\talk", windows, "\\\\server\\share\\",
                                "talk"},
                      SplitCase{"WindowsNoDirectory", "talk", windows, "", "talk"}),
    velmext::testing::CaseName{});

// Spellings of one path share a key; others do not.
struct KeyCase {
  const char* name;
  std::string_view path;
  PathStyle style;
  std::string_view key;
};

class PathKey : public ::testing::TestWithParam<KeyCase> {};

// The key is for comparing only, since capitals and slashes replace what was typed.
TEST_P(PathKey, IsWhatSpellingsOfOnePathShare) {
  EXPECT_EQ(path_key(GetParam().path, GetParam().style), GetParam().key);
}

// Single dots and doubled slashes go, but ".." stays: where a is a link, "a/../b" need not be "b".
// The leading pair of slashes is folded into one in the posix style and kept for a Windows share,
// where it marks the root.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathKey,
    ::testing::Values(KeyCase{"Capitals", "game/Talk_1.wav", posix, "GAME/TALK_1.WAV"},
                      KeyCase{"DotsAndDoubledSlashes", "./game//./TALK", posix, "GAME/TALK"},
                      KeyCase{"TrailingSlash", "game/", posix, "GAME"},
                      KeyCase{"Absolute", "//srv/x", posix, "/SRV/X"},
                      KeyCase{"ParentsKept", "a/../b", posix, "A/../B"},
                      KeyCase{"PosixBackslashIsAByte", "a\\b", posix, "A\\B"},
                      KeyCase{"WindowsSeparators", "game\\snds/talk", windows, "GAME/SNDS/TALK"},
                      KeyCase{"WindowsDriveRoot", "c:\\x\\.\\y", windows, "C:/X/Y"},
                      KeyCase{"WindowsDriveAlone", "c:x", windows, "C:X"},
                      KeyCase{"WindowsShare", "\\\\srv\\share\\x", windows, "//SRV/SHARE/X"}),
    velmext::testing::CaseName{});

TEST(PathPieces, AreTheRootAndTheParts) {
  // Empty parts between doubled slashes are skipped, but the dot is still here, unlike in a
  // path_key.
  const PathPieces pieces = path_pieces("/x//./y/", PathStyle::posix);
  EXPECT_EQ(pieces.root, "/");
  EXPECT_EQ(pieces.parts, (std::vector<std::string_view>{"x", ".", "y"}));
  const PathPieces drive = path_pieces("C:\\game\\snds", PathStyle::windows);
  // The root of a drive includes the separator behind the colon.
  EXPECT_EQ(drive.root, "C:\\");
  EXPECT_EQ(drive.parts, (std::vector<std::string_view>{"game", "snds"}));
  EXPECT_TRUE(path_pieces("", PathStyle::posix).parts.empty());
}

}  // namespace
}  // namespace velmext
