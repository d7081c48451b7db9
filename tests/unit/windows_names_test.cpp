/*
 * Checks the rules for file names on Windows as plain string functions, so none of these tests
 * touches a file. They cover which names are refused beforehand, how names are measured in UTF-16
 * units, how patterns match entries, and how temporary names are built within the length limit.
 * Text is UTF-8 throughout, and many cases pick characters whose byte count, character count and
 * unit count differ, so that code counting the wrong one fails. Piped answers and text cut in the
 * middle of a character are covered too.
 */
#include "platform/windows/windows_names.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"
#include "platform/name_matching.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;
using namespace std::string_literals;

// `path` is a std::string so that it can carry a NUL byte; the row that does so needs the `s`
// suffix, as a plain literal would end at the NUL.
struct RefusedCase {
  const char* name;
  std::string path;
  bool refused;
};

class WindowsRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(WindowsRefuses, NamesBeforeAnyCall) {
  EXPECT_EQ(windows_refuses_name(GetParam().path), GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(
    Names, WindowsRefuses,
    ::testing::Values(RefusedCase{"Plain", "talk", false}, RefusedCase{"Empty", "", false},
                      RefusedCase{"Nul", "ta\0lk"s, true}, RefusedCase{"DriveLetter", "c:talk", false},
                      RefusedCase{"DriveAndRoot", "C:\\snds\\talk", false},
                      RefusedCase{"DriveBehindThePrefix", "\\\\?\\C:\\talk", false},
                      RefusedCase{"StreamOfAFile", "talk:stream", true},
                      RefusedCase{"StreamBehindADrive", "c:talk:stream", true},
                      RefusedCase{"ColonInADirectory", "out:x\\talk", true},
                      RefusedCase{"ColonWithoutALetter", "1:talk", true},
                      RefusedCase{"PartOf255", std::string(255, 'n'), false},
                      RefusedCase{"PartOf256", std::string(256, 'n'), true},
                      RefusedCase{"LongPartBehindBackslash", "dir\\" + std::string(256, 'n'), true},
                      RefusedCase{"LongPartBehindSlash", std::string(256, 'n') + "/x", true},
                      RefusedCase{"ManyShortParts",
                                  "d\\" + std::string(200, 'a') + "\\" + std::string(200, 'b'), false},
                      // 255 characters of two bytes each: 510 bytes, 255 UTF-16 units.
                      RefusedCase{"UnitsNotBytesCount",
                                  [] {
                                    std::string name;
                                    for (int i = 0; i < 255; ++i) name += "\xC3\xA9";
                                    return name;
                                  }(),
                                  false},
                      // 128 characters beyond the BMP take 256 units.
                      RefusedCase{"SurrogatePairsCountTwice",
                                  [] {
                                    std::string name;
                                    for (int i = 0; i < 128; ++i) name += "\xF0\x9F\x98\x80";
                                    return name;
                                  }(),
                                  true},
                      RefusedCase{"NotUtf8", "\xff\xfe\xe9", true}, RefusedCase{"CutSequence", "t\xC3", true},
                      RefusedCase{"OverlongSlash",
                                  "a\xC0\xAF"
                                  "b",
                                  true},
                      RefusedCase{"EncodedSurrogate", "\xED\xA0\x80", true},
                      RefusedCase{"BeyondUnicode", "\xF4\x90\x80\x80", true},
                      RefusedCase{"LargestCodePoint", "\xF4\x8F\xBF\xBF", false}),
    velmext::testing::CaseName{});

// Characters up to U+FFFF take one unit and those above take two, so the three-byte euro sign
// counts 1 and the four-byte emoji 2. Malformed input has no length at all, which differs from the
// 0 of an empty string.
TEST(Utf16Length, CountsUnits) {
  EXPECT_EQ(utf16_length(""), 0U);
  EXPECT_EQ(utf16_length("abc"), 3U);
  EXPECT_EQ(utf16_length("r\xC3\xA9plique"), 8U);
  EXPECT_EQ(utf16_length("\xE2\x82\xAC"), 1U);
  EXPECT_EQ(utf16_length("\xF0\x9F\x98\x80"), 2U);
  EXPECT_EQ(utf16_length("\x80"), std::nullopt);
}

// Dots and blanks are stripped in any mixture, but just from the end: a leading blank and an inner
// dot stay. A name made of dots alone becomes empty, which callers must be ready for.
TEST(NameEnds, DotsAndBlanksAreDroppedAsWindowsDoes) {
  EXPECT_EQ(without_trailing_dots_and_blanks("TALK."), "TALK");
  EXPECT_EQ(without_trailing_dots_and_blanks("talk . . "), "talk");
  EXPECT_EQ(without_trailing_dots_and_blanks("talk.dat"), "talk.dat");
  EXPECT_EQ(without_trailing_dots_and_blanks(" talk"), " talk");
  EXPECT_EQ(without_trailing_dots_and_blanks("..."), "");
  EXPECT_EQ(without_trailing_dots_and_blanks("t\xC3\xA4lk "), "t\xC3\xA4lk");
}

// A leading or inner dot does no harm. The last name has a no-break space before its final
// ordinary blank, and that blank is enough to make it fail.
TEST(NameEnds, AnEntryEndingInADotOrBlankCannotBeOpenedByItsName) {
  EXPECT_TRUE(opens_by_own_name("talk"));
  EXPECT_TRUE(opens_by_own_name(".talk"));
  EXPECT_TRUE(opens_by_own_name("talk.dat"));
  EXPECT_FALSE(opens_by_own_name("talk."));
  EXPECT_FALSE(opens_by_own_name("talk "));
  EXPECT_FALSE(opens_by_own_name("t\xC3\xA4lk\xC2\xA0 "));
}

// A stand-in for the system's table: ASCII letters and one pair beyond.
bool same_letter_for_test(char32_t a, char32_t b) {
  // Both sides are folded to upper case before comparing. Letters outside the mapping compare by
  // their own value, so U+00F6 and U+00E4 stay different.
  const auto upper = [](char32_t c) -> char32_t {
    if (c >= U'a' && c <= U'z') return c - U'a' + U'A';
    return c == U'\u00E4' ? U'\u00C4' : c;
  };
  return upper(a) == upper(b);
}

struct MatchCase {
  const char* name;
  std::string pattern;
  std::string entry;
  bool matches;
};

class WindowsNameMatch : public ::testing::TestWithParam<MatchCase> {};

// The letter comparison is passed in, so the results don't depend on the case table of the machine
// running the test.
TEST_P(WindowsNameMatch, ComparesCharactersNotBytes) {
  EXPECT_EQ(windows_name_matches(GetParam().pattern, GetParam().entry, same_letter_for_test),
            GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, WindowsNameMatch,
    ::testing::Values(MatchCase{"Exact", "talk", "talk", true}, MatchCase{"OtherCase", "TALK", "talk", true},
                      MatchCase{"Shorter", "tal", "talk", false}, MatchCase{"Longer", "talks", "talk", false},
                      MatchCase{"LetterBeyondAsciiOtherCase", "T\xC3\x84LK", "t\xC3\xA4lk", true},
                      MatchCase{"DifferentLetterOfTheSameLength", "t\xC3\xB6lk", "t\xC3\xA4lk", false},
                      // One "?" is one character, however many bytes it takes.
                      MatchCase{"QuestionMarkTakesTwoBytes", "t?lk", "t\xC3\xA4lk", true},
                      MatchCase{"QuestionMarkTakesFourBytes", "t?lk", "t\xF0\x9F\x98\x80lk", true},
                      MatchCase{"QuestionMarkIsOneCharacterOnly", "t??lk", "t\xC3\xA4lk", false},
                      MatchCase{"Star", "*.DAT", "talk.dat", true},
                      MatchCase{"StarBacktracks", "t*k*", "tak.k", true},
                      MatchCase{"StarNeedsTheRest", "*.wav", "talk.wavx", false},
                      MatchCase{"EmptyMatchesAll", "", "talk", true}),
    velmext::testing::CaseName{});

// In UTF-8, 0xE4 opens a three-byte sequence and "l" cannot continue it; 0x84 is a continuation
// byte with nothing before it.
TEST(Utf8Text, WellFormedOrNot) {
  EXPECT_TRUE(is_utf8("t\xC3\xA4lk"));
  EXPECT_TRUE(is_utf8("talk"));
  EXPECT_FALSE(is_utf8("t\xE4lk"));  // the same name in Windows-1252
  EXPECT_FALSE(is_utf8("t\x84lk"));  // and in code page 850
}

// An empty `code_page` means the bytes are kept as they are, without conversion.
struct AnswerCase {
  const char* name;
  std::string answer;
  unsigned console_input;  // 0: no console
  unsigned ansi;
  std::optional<unsigned> code_page;
};

class PipedAnswer : public ::testing::TestWithParam<AnswerCase> {};

// The choice runs in steps: valid UTF-8 needs no code page; otherwise the console's input page
// applies, or the ANSI page when there is no console. If the page found is 65001, which is UTF-8,
// the answer is again none.
TEST_P(PipedAnswer, IsReadInACodePageOnlyWhenItIsNoUtf8) {
  EXPECT_EQ(answer_code_page(GetParam().answer, GetParam().console_input, GetParam().ansi),
            GetParam().code_page);
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, PipedAnswer,
    ::testing::Values(AnswerCase{"Utf8StaysUtf8", "t\xC3\xA4lk", 850, 1252, std::nullopt},
                      AnswerCase{"AsciiStaysAsItIs", "talk", 850, 1252, std::nullopt},
                      AnswerCase{"OtherBytesInTheConsolesCodePage", "t\x84lk", 850, 1252, 850U},
                      AnswerCase{"WithoutAConsoleInTheAnsiCodePage", "t\xE4lk", 0, 1252, 1252U},
                      AnswerCase{"AUtf8ConsoleTakesTheBytesAsTheyAre", "t\xE4lk", 65001, 1252, std::nullopt},
                      AnswerCase{"AUtf8SystemTakesTheBytesAsTheyAre", "t\xE4lk", 0, 65001, std::nullopt}),
    velmext::testing::CaseName{});

// The result is the length of the front part that can be passed on now, while the rest waits for
// more bytes: "t" with two of the euro sign's three bytes gives 1, and with the third it gives 4.
TEST(CompleteUtf8, LeavesOutOnlyACharacterCutAtTheEnd) {
  EXPECT_EQ(complete_utf8_length(""), 0U);
  EXPECT_EQ(complete_utf8_length("talk"), 4U);
  EXPECT_EQ(complete_utf8_length("t\xC3\xA4"), 3U);
  EXPECT_EQ(complete_utf8_length("t\xC3"), 1U);
  EXPECT_EQ(complete_utf8_length("t\xE2\x82"), 1U);
  EXPECT_EQ(complete_utf8_length("t\xE2\x82\xAC"), 4U);
  EXPECT_EQ(complete_utf8_length("t\xF0\x9F\x98"), 1U);
  EXPECT_EQ(complete_utf8_length("t\xF0\x9F\x98\x80"), 5U);
  // Bytes that can never become UTF-8 are not held back.
  EXPECT_EQ(complete_utf8_length("t\x80"), 2U);
  // None of these bytes starts a character, so waiting would not complete one, and the full length
  // is returned.
  EXPECT_EQ(complete_utf8_length("\x80\x80\x80\x80"), 4U);
}

// The letter comes back in upper case whatever the input had. The colon must be the second
// character, so "ab:c" has no drive, and neither has a network path.
TEST(DriveLetter, OnlyALetterAndAColonAtTheStart) {
  EXPECT_EQ(drive_letter_of("q:talk"), 'Q');
  EXPECT_EQ(drive_letter_of("C:\\talk"), 'C');
  EXPECT_EQ(drive_letter_of("Z:"), 'Z');
  EXPECT_EQ(drive_letter_of("talk"), std::nullopt);
  EXPECT_EQ(drive_letter_of("1:talk"), std::nullopt);
  EXPECT_EQ(drive_letter_of("ab:c"), std::nullopt);
  EXPECT_EQ(drive_letter_of("\\\\server\\share"), std::nullopt);
}

// The name is a dot, the output's name, then a tail holding the two numbers in the order they are
// passed.
TEST(TemporaryName, HiddenBesideTheOutput) {
  EXPECT_EQ(windows_temporary_name("TALK_1.wav", 4242, 7), ".TALK_1.wav.velmext-4242-7.tmp");
}

// Both numbers are the largest 32-bit values, which gives the longest tail, 34 characters. The
// output's name is what gets shortened, while the leading dot and the tail stay whole.
TEST(TemporaryName, StaysWithinOnePartAndNeverCutsACharacter) {
  const std::string tail = ".velmext-4294967295-4294967295.tmp";
  const std::string long_ascii = windows_temporary_name(std::string(300, 'n'), 4294967295U, 4294967295U);
  EXPECT_EQ(long_ascii.size(), max_name_units);
  // Under a limit of 255 units, the dot and the tail leave room for 220 of the 300 letters.
  std::string expected(".");
  expected.append(max_name_units - 1 - tail.size(), 'n').append(tail);
  EXPECT_EQ(long_ascii, expected);

  // These 200 characters need 400 units, far over the limit, so the cut falls among surrogate
  // pairs.
  std::string wide;
  for (int i = 0; i < 200; ++i) wide += "\xF0\x9F\x98\x80";  // two units each
  const std::string name = windows_temporary_name(wide, 4294967295U, 4294967295U);
  // Having a length proves the name is still well-formed UTF-8, so no character was split. It is
  // an ASSERT because the next lines dereference the result.
  ASSERT_TRUE(utf16_length(name).has_value());
  EXPECT_LE(*utf16_length(name), max_name_units);
  // One unit may stay unused, as a two-unit character that fits by half has to be left out.
  EXPECT_GE(*utf16_length(name), max_name_units - 1);
  EXPECT_FALSE(windows_refuses_name(name));
}

// Case is ignored, and one trailing dot or blank doesn't hide a device.
TEST(DosDeviceNames, AreTheDevicesWindowsOpensByName) {
  for (const char* name : {"con", "CON", "Nul", "prn", "aux", "COM1", "com9", "LPT1", "lpt9", "con.", "nul "})
    EXPECT_TRUE(is_dos_device_name(name)) << name;
  // The port names need exactly one digit from 1 to 9, so "com", "COM0" and "COM10" are ordinary
  // names, as is a device name with an extension.
  for (const char* name : {"talk", "cons", "com", "COM0", "COM10", "lpt", "xcon", "", "con.txt"})
    EXPECT_FALSE(is_dos_device_name(name)) << name;
}

}  // namespace
}  // namespace velmext
