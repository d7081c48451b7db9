// Little-endian fields. Every multi-byte number the tool reads or writes
// (archive records, Creative Voice File headers and blocks, WAV headers) is
// stored least significant byte first; these are the only routines that
// put such numbers together or take them apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace velmext::little_endian {

// The unsigned number in the `width` bytes (1 to 4) at `at`.
constexpr std::uint32_t read(std::span<const std::byte> bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8U) | std::to_integer<std::uint32_t>(bytes[at + i]);
  return value;
}

constexpr std::uint16_t read_u16(std::span<const std::byte> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(read(bytes, at, 2));
}
constexpr std::uint32_t read_u24(std::span<const std::byte> bytes, std::size_t at) {
  return read(bytes, at, 3);
}
constexpr std::uint32_t read_u32(std::span<const std::byte> bytes, std::size_t at) {
  return read(bytes, at, 4);
}

// Stores the low `width` bytes (1 to 4) of `value` at `at`.
constexpr void write(std::span<std::byte> bytes, std::size_t at, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<std::byte>((value >> (8U * i)) & 0xFFU);
}

constexpr void write_u16(std::span<std::byte> bytes, std::size_t at, std::uint16_t value) {
  write(bytes, at, value, 2);
}
constexpr void write_u24(std::span<std::byte> bytes, std::size_t at, std::uint32_t value) {
  write(bytes, at, value, 3);
}
constexpr void write_u32(std::span<std::byte> bytes, std::size_t at, std::uint32_t value) {
  write(bytes, at, value, 4);
}

}  // namespace velmext::little_endian
