/*
 * Rewrites a byte string one character at a time, replacing terminal controls with printable text.
 * The main loop sorts each leading byte into ASCII control, plain ASCII, valid multi-byte UTF-8 or
 * stray byte, and the decoder's length tells it how far to advance. No state is kept between
 * calls.
 */
#include "platform/visible_text.hpp"

#include <cstddef>
#include <cstdint>

namespace velmext {

namespace {

constexpr char hex_digits[] = "0123456789ABCDEF";

bool is_continuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

bool is_c1(std::uint32_t code) { return code >= 0x80U && code <= 0x9FU; }

// The code point of the valid UTF-8 sequence of more than one byte that
// starts `bytes`, and its length; length 0 when none starts there.
std::size_t utf8_sequence(std::string_view bytes, std::uint32_t& code) {
  if (bytes.empty()) return 0;
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = utf8_length_from_lead(lead);
  if (length == 0 || bytes.size() < length) return 0;
  // Indexed by length: a smaller code point is an overlong form, so E0 80 80, which decodes to 0,
  // is refused.
  constexpr std::uint32_t least[] = {0, 0, 0x80U, 0x800U, 0x10000U};
  // Keeps the lead's payload bits: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
  code = lead & (0x7FU >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!is_continuation(byte)) return 0;
    code = (code << 6U) | (byte & 0x3FU);
  }
  if (code < least[length] || code > 0x10FFFFU || (code >= 0xD800U && code <= 0xDFFFU)) return 0;
  return length;
}

void append_hex_byte(std::string& shown, std::uint32_t value) {
  shown.push_back(hex_digits[(value >> 4U) & 0x0FU]);
  shown.push_back(hex_digits[value & 0x0FU]);
}

}  // namespace

std::size_t utf8_length_from_lead(unsigned char lead) {
  // C0 and C1 could only begin overlong forms of ASCII.
  if (lead >= 0xC2U && lead <= 0xDFU) return 2;
  if (lead >= 0xE0U && lead <= 0xEFU) return 3;
  if (lead >= 0xF0U && lead <= 0xF4U) return 4;
  return 0;
}

std::size_t utf8_character_length(std::string_view bytes) {
  std::uint32_t code = 0;
  return utf8_sequence(bytes, code);
}

std::string make_visible(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  while (!bytes.empty()) {
    const auto byte = static_cast<unsigned char>(bytes.front());
    std::size_t used = 1;
    std::uint32_t code = 0;
    if (byte < 0x20U || byte == 0x7FU) {
      shown.push_back('^');
      // ESC, 0x1B, becomes 0x5B, which is "[".
      shown.push_back(byte == 0x7FU ? '?' : static_cast<char>(byte + 0x40U));
    } else if (byte < 0x80U) {
      shown.push_back(bytes.front());
    } else if ((used = utf8_sequence(bytes, code)) > 0) {
      if (is_c1(code)) {
        shown += "<U+00";
        append_hex_byte(shown, code);
        shown.push_back('>');
      } else {
        shown.append(bytes.substr(0, used));
      }
    } else {
      // The failed decode left 0 here, which would loop forever. Advancing one byte also gets the
      // following bytes examined afresh: in E2 9B 41, E2 is kept and 9B becomes "<9B>".
      used = 1;
      if (is_c1(byte)) {
        shown.push_back('<');
        append_hex_byte(shown, byte);
        shown.push_back('>');
      } else {
        shown.push_back(bytes.front());
      }
    }
    bytes.remove_prefix(used);
  }
  return shown;
}

}  // namespace velmext
