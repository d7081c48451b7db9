#include "platform/windows/console_key_map.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace velmext {

namespace {

// Virtual key codes as winuser.h numbers them.
constexpr std::uint16_t vk_back = 0x08;
constexpr std::uint16_t vk_return = 0x0D;
constexpr std::uint16_t vk_end = 0x23;
constexpr std::uint16_t vk_home = 0x24;
constexpr std::uint16_t vk_left = 0x25;
constexpr std::uint16_t vk_right = 0x27;
constexpr std::uint16_t vk_delete = 0x2E;

constexpr std::array<std::uint16_t, 15> modifier_keys{
    0x10, 0x11, 0x12,              // Shift, Ctrl, Alt
    0x14, 0x90, 0x91,              // Caps Lock, Num Lock, Scroll Lock
    0x5B, 0x5C,                    // left and right Windows keys
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4,  // left and right Shift, Ctrl, Alt
    0xA5, 0x15,                    // right Alt, the Kana/Hangul toggle
};

std::optional<KeyKind> editing_key(std::uint16_t virtual_key) {
  switch (virtual_key) {
    case vk_back:
      return KeyKind::backspace;
    case vk_return:
      return KeyKind::enter;
    case vk_end:
      return KeyKind::end;
    case vk_home:
      return KeyKind::home;
    case vk_left:
      return KeyKind::left;
    case vk_right:
      return KeyKind::right;
    case vk_delete:
      return KeyKind::delete_forward;
    default:
      return std::nullopt;
  }
}

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

std::vector<Key> keys_of_character(char32_t code_point) {
  if (code_point < 0x80) {
    // The control characters mean what they mean to the terminal's decoder;
    // an escape typed alone is no sequence here and is dropped. No key
    // stops a Windows program; Ctrl+Z, Windows' own end-of-file character,
    // ends the input as Ctrl+D does.
    if (code_point == 0x1B) return {};
    if (code_point == 0x1A) return {Key{KeyKind::end_of_input}};
    KeyDecoder decoder(ControlBytes{0, 0x04});
    const auto key = decoder.feed(static_cast<unsigned char>(code_point));
    return key ? std::vector<Key>{*key} : std::vector<Key>{};
  }
  std::vector<Key> keys;
  const auto byte = [&](char32_t value) { keys.push_back(Key{KeyKind::insert, static_cast<char>(value)}); };
  if (code_point < 0x800) {
    byte(0xC0 | (code_point >> 6U));
  } else if (code_point < 0x10000) {
    byte(0xE0 | (code_point >> 12U));
    byte(0x80 | ((code_point >> 6U) & 0x3FU));
  } else {
    byte(0xF0 | (code_point >> 18U));
    byte(0x80 | ((code_point >> 12U) & 0x3FU));
    byte(0x80 | ((code_point >> 6U) & 0x3FU));
  }
  byte(0x80 | (code_point & 0x3FU));
  return keys;
}

}  // namespace

bool is_key_press(const ConsoleKeyEvent& event) {
  return event.key_down &&
         std::find(modifier_keys.begin(), modifier_keys.end(), event.virtual_key) == modifier_keys.end();
}

std::vector<Key> ConsoleKeyMapper::map(const ConsoleKeyEvent& event) {
  if (!is_key_press(event)) return {};
  std::vector<Key> once;
  // Tested before the character, because keys such as Enter and Backspace also carry one and would
  // otherwise be handled by it.
  if (const auto kind = editing_key(event.virtual_key)) {
    once.push_back(Key{*kind});
  } else if (is_high_surrogate(event.character)) {
    // Returns before the reset below, so the half survives until the next press. Its repeat count
    // is not used; the count of the low half decides.
    high_surrogate_ = event.character;
    return {};
  } else if (is_low_surrogate(event.character)) {
    // A low half with no high half before it forms no character and is dropped.
    if (high_surrogate_ == 0) return {};
    // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
    const char32_t code_point = 0x10000 + ((static_cast<char32_t>(high_surrogate_) - 0xD800) << 10U) +
                                (static_cast<char32_t>(event.character) - 0xDC00);
    once = keys_of_character(code_point);
  } else if (event.character != 0) {
    once = keys_of_character(event.character);
  }
  // Any press that gets this far clears the waiting half, so it cannot pair with a later,
  // unrelated low one. Releases and modifiers return earlier and leave it waiting.
  high_surrogate_ = 0;
  std::vector<Key> keys;
  // A repeat count of 0 still counts as one press.
  for (std::uint16_t i = 0; i < std::max<std::uint16_t>(event.repeat_count, 1); ++i) {
    keys.insert(keys.end(), once.begin(), once.end());
  }
  return keys;
}

}  // namespace velmext
