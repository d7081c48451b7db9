// Creative Voice Files byte by byte for tests: a header, then blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmext::testing {

// The 26-byte header, its first block offset as given.
std::string voc_header(std::uint16_t first_block = 26);

// A block: its type, the 24-bit size of `body`, then `body`.
std::string voc_block(std::uint8_t type, std::string_view body);
// The same with the size field stated apart from the body.
std::string voc_block(std::uint8_t type, std::uint32_t stated_size, std::string_view body);

// Type 1: time constant, codec byte, then samples.
std::string voc_sound(std::uint8_t time_constant, std::uint8_t codec, std::string_view samples);
// Type 8: 16-bit time constant, pack byte, mode byte.
std::string voc_extended(std::uint16_t time_constant, std::uint8_t pack, std::uint8_t mode);
// Type 9: rate, bits, channels, codec, four reserved bytes, then samples.
std::string voc_typed_sound(std::uint32_t rate, std::uint8_t bits, std::uint8_t channels, std::uint16_t codec,
                            std::string_view samples);

}  // namespace velmext::testing
