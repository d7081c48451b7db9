// G.711 A-law and mu-law codes expanded to 16-bit linear samples, as the
// ITU tables give them.
#pragma once

#include <array>
#include <cstdint>

namespace velmext {

constexpr std::int16_t a_law_to_linear(std::uint8_t code) {
  const unsigned bits = code ^ 0x55U;  // even bits are stored inverted
  const unsigned segment = (bits >> 4) & 7U;
  unsigned magnitude = (bits & 15U) << 4;
  // Segment 0 has no implied leading bit, so it gets only the half step of 8; the others add 0x100
  // as well. Code 0xD5 becomes bits 0x80 and expands to 8, while 0x2A becomes 0x7F and expands to
  // -(504 << 6) = -32256.
  magnitude += segment == 0 ? 8U : 0x108U;
  if (segment > 1) magnitude <<= segment - 1;
  const int value = static_cast<int>(magnitude);
  return static_cast<std::int16_t>((bits & 0x80U) != 0 ? value : -value);
}

constexpr std::int16_t mu_law_to_linear(std::uint8_t code) {
  constexpr int bias = 0x84;
  const unsigned bits = ~unsigned{code} & 0xFFU;  // stored inverted
  const int magnitude = static_cast<int>((((bits & 15U) << 3) + bias) << ((bits >> 4) & 7U));
  // Taking the bias off again makes 0xFF expand to 132 - 132 = 0, and 0x00 to 132 - (252 << 7) =
  // -32124.
  return static_cast<std::int16_t>((bits & 0x80U) != 0 ? bias - magnitude : magnitude - bias);
}

using ExpansionTable = std::array<std::int16_t, 256>;

template <std::int16_t (*expand)(std::uint8_t)>
constexpr ExpansionTable expansion_table() {
  ExpansionTable table{};
  // The counter is wider than a code because an 8-bit one would never reach 256.
  for (unsigned code = 0; code < 256; ++code) table[code] = expand(static_cast<std::uint8_t>(code));
  return table;
}

inline constexpr ExpansionTable a_law_table = expansion_table<a_law_to_linear>();
inline constexpr ExpansionTable mu_law_table = expansion_table<mu_law_to_linear>();

}  // namespace velmext
