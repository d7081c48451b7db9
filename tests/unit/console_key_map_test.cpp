/*
 * Feeds Windows console key events through a mapper and compares the keys that come out with an
 * expected text. Each case runs its events in order through one new mapper, and the keys are
 * written out as a single string, so their order and number are checked along with their kind. A
 * separate test covers the simpler question of whether an event counts as a key press at all.
 */
#include "platform/windows/console_key_map.hpp"

#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

// Bits of the control key state in a Windows key event: LEFT_CTRL_PRESSED and RIGHT_ALT_PRESSED.
constexpr std::uint32_t left_ctrl = 0x0008;
constexpr std::uint32_t right_alt = 0x0001;

// A key going down once. A character of 0 stands for a key that types none, such as an arrow,
// which leaves only the virtual key to tell it by.
ConsoleKeyEvent pressed(std::uint16_t virtual_key, char16_t character = 0, std::uint32_t control = 0) {
  return {true, 1, virtual_key, character, control};
}

// The keys as text: an inserted byte stands for itself, every other key
// for its name in angle brackets.
std::string shown(const std::vector<Key>& keys) {
  std::string text;
  for (const Key key : keys) {
    // There is no default, so a kind without a case here would vanish from the text and a test
    // could miss it.
    switch (key.kind) {
      case KeyKind::insert:
        // An insert holds one byte, not one character: the euro sign comes as three of them, E2 82
        // AC.
        text += key.byte;
        break;
      case KeyKind::backspace:
        text += "<bs>";
        break;
      case KeyKind::delete_forward:
        text += "<del>";
        break;
      case KeyKind::left:
        text += "<left>";
        break;
      case KeyKind::right:
        text += "<right>";
        break;
      case KeyKind::home:
        text += "<home>";
        break;
      case KeyKind::end:
        text += "<end>";
        break;
      case KeyKind::enter:
        text += "<enter>";
        break;
      case KeyKind::interrupt:
        text += "<break>";
        break;
      case KeyKind::suspend:
        text += "<suspend>";
        break;
      case KeyKind::end_of_input:
        text += "<eof>";
        break;
    }
  }
  return text;
}

struct KeyCase {
  const char* name;
  std::vector<ConsoleKeyEvent> events;
  // The expected keys as shown() writes them; empty when the events must produce nothing.
  std::string keys;
};

class ConsoleKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ConsoleKeys, BecomeTheLineEditorsKeys) {
  // The mapper has to live across all events of a case, since a surrogate pair arrives as two of
  // them: 0xD83D gives no key until 0xDE00 completes U+1F600, four bytes in UTF-8.
  ConsoleKeyMapper mapper;
  std::vector<Key> keys;
  for (const ConsoleKeyEvent& event : GetParam().events) {
    // One event may give no key, one or several: a release gives none, and a repeat count of 3 on
    // x gives three inserts.
    const std::vector<Key> more = mapper.map(event);
    keys.insert(keys.end(), more.begin(), more.end());
  }
  EXPECT_EQ(shown(keys), GetParam().keys);
}

// AltGr is reported as left Ctrl with right Alt, so a held Ctrl is no reason by itself to drop a
// character. Events with virtual key 0 carry only a character, which must then be enough to map
// them, as with 0x7F. Half of a surrogate pair is dropped without taking the letter after it
// along.
INSTANTIATE_TEST_SUITE_P(
    Events, ConsoleKeys,
    ::testing::Values(
        KeyCase{"Letters", {pressed(0x41, u'a'), pressed(0x42, u'B')}, "aB"},
        KeyCase{"ReleaseTypesNothing", {{false, 1, 0x41, u'a', 0}}, ""},
        KeyCase{"ModifiersAloneTypeNothing",
                {pressed(0x10), pressed(0x11), pressed(0x12), pressed(0xA0), pressed(0xA5), pressed(0x14),
                 pressed(0x5B)},
                ""},
        KeyCase{"ShiftedLetter", {pressed(0x10), pressed(0x41, u'A', 0x0010)}, "A"},
        KeyCase{"EditingKeys",
                {pressed(0x25), pressed(0x27), pressed(0x24), pressed(0x23), pressed(0x2E),
                 pressed(0x08, 0x08), pressed(0x0D, u'\r')},
                "<left><right><home><end><del><bs><enter>"},
        KeyCase{"CtrlCIsABreak", {pressed(0x11, 0, left_ctrl), pressed(0x43, 0x03, left_ctrl)}, "<break>"},
        KeyCase{"CtrlHAndDelCharactersErase", {pressed(0x48, 0x08, left_ctrl), pressed(0, 0x7F)}, "<bs><bs>"},
        KeyCase{"CtrlJEnds", {pressed(0x4A, u'\n', left_ctrl)}, "<enter>"},
        // No key stops a Windows program: Ctrl+Z is Windows' end of file.
        KeyCase{"CtrlDAndCtrlZEndTheInput",
                {pressed(0x44, 0x04, left_ctrl), pressed(0x5A, 0x1A, left_ctrl)},
                "<eof><eof>"},
        KeyCase{"OtherControlCharactersDropped",
                {pressed(0x09, u'\t'), pressed(0x41, 0x01, left_ctrl), pressed(0x1B, 0x1B)},
                ""},
        KeyCase{"UnknownKeysDropped", {pressed(0x26), pressed(0x28), pressed(0x70), pressed(0)}, ""},
        KeyCase{"RepeatCountRepeats", {{true, 3, 0x58, u'x', 0}, {true, 2, 0x25, 0, 0}}, "xxx<left><left>"},
        KeyCase{"AltGrCharacter", {pressed(0x45, u'\u20AC', left_ctrl | right_alt)}, "\xE2\x82\xAC"},
        KeyCase{"TwoByteUtf8", {pressed(0xDE, u'\u00E9')}, "\xC3\xA9"},
        KeyCase{"SurrogatePairIsOneCharacter", {pressed(0, 0xD83D), pressed(0, 0xDE00)}, "\xF0\x9F\x98\x80"},
        KeyCase{"LoneLowSurrogateDropped", {pressed(0, 0xDE00), pressed(0x41, u'a')}, "a"},
        KeyCase{"HighSurrogateFollowedByALetterDropped", {pressed(0, 0xD83D), pressed(0x41, u'a')}, "a"}),
    velmext::testing::CaseName{});

TEST(ConsoleKeyPress, CountsKeysButNotReleasesOrModifiers) {
  EXPECT_TRUE(is_key_press(pressed(0x41, u'a')));
  EXPECT_TRUE(is_key_press(pressed(0x70)));  // F1 types nothing, yet is a key
  EXPECT_FALSE(is_key_press({false, 1, 0x41, u'a', 0}));
  // Modifiers send key-down events of their own, here Shift and right Ctrl, so the down flag alone
  // does not make a key press.
  EXPECT_FALSE(is_key_press(pressed(0x10)));
  EXPECT_FALSE(is_key_press(pressed(0xA3, 0, left_ctrl)));
}

}  // namespace
}  // namespace velmext
