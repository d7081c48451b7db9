/*
 * Formats a failure site for the report, taking its two halves as one 32-bit value.
 */
#include "platform/failure.hpp"

#include <array>

namespace velmext {

std::string address_of(FailSite site) {
  static constexpr std::array<char, 16> digits{'0', '1', '2', '3', '4', '5', '6', '7',
                                               '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  const std::uint32_t value = static_cast<std::uint32_t>(site.segment) << 16U | site.offset;
  std::string text;
  // Highest digit first; the colon follows the fourth, so 0x2200 and 0x0010 give "2200:0010".
  for (int shift = 28; shift >= 0; shift -= 4) {
    text.push_back(digits[(value >> static_cast<unsigned>(shift)) & 0xFU]);
    if (shift == 16) text.push_back(':');
  }
  return text;
}

}  // namespace velmext
