/*
 * Builds the bytes of a Creative Voice File from free functions whose results a test joins with +.
 * The functions for particular block types lay out a body and pass it to the general block
 * function, which puts the type and a 24-bit size in front.
 */
#include "voc_bytes.hpp"

namespace velmext::testing {

namespace {

// Lowest byte first, with bits beyond `width` bytes dropped: 26 in two bytes gives 1A 00.
std::string le(std::uint32_t value, int width) {
  std::string out;
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
  return out;
}

}  // namespace

std::string voc_header(std::uint16_t first_block) {
  // The last word checks the version: the complement of 0x010A plus 0x1234, cut to 16 bits, is
  // 0x1129.
  return std::string("Creative Voice File\x1a") + le(first_block, 2) + le(0x010A, 2) + le(0x1129, 2);
}

std::string voc_block(std::uint8_t type, std::uint32_t stated_size, std::string_view body) {
  return std::string(1, static_cast<char>(type)) + le(stated_size, 3) + std::string(body);
}

std::string voc_block(std::uint8_t type, std::string_view body) {
  return voc_block(type, static_cast<std::uint32_t>(body.size()), body);
}

std::string voc_sound(std::uint8_t time_constant, std::uint8_t codec, std::string_view samples) {
  // The size covers the two leading bytes too, so 100 samples give 102. Braces make a string of
  // these two characters; parentheses would mean a count and a fill character.
  return voc_block(
      1, std::string{static_cast<char>(time_constant), static_cast<char>(codec)} + std::string(samples));
}

std::string voc_extended(std::uint16_t time_constant, std::uint8_t pack, std::uint8_t mode) {
  return voc_block(8, le(time_constant, 2) + std::string{static_cast<char>(pack), static_cast<char>(mode)});
}

std::string voc_typed_sound(std::uint32_t rate, std::uint8_t bits, std::uint8_t channels, std::uint16_t codec,
                            std::string_view samples) {
  // Twelve bytes precede the samples and count towards the size.
  return voc_block(9, le(rate, 4) + std::string{static_cast<char>(bits), static_cast<char>(channels)} +
                          le(codec, 2) + std::string(4, '\0') + std::string(samples));
}

}  // namespace velmext::testing
