// The container of a Creative Voice File: its header and the blocks behind
// it, read from an entry's bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace velmext {

inline constexpr std::size_t voc_signature_size = 19;

// Where the first block starts: the 16-bit offset behind the signature and
// its 0x1A byte. Nothing when the entry lacks either, or when the offset
// points back into the header's first 22 bytes or past the entry's end.
std::optional<std::size_t> voc_first_block(std::span<const std::byte> entry);

namespace voc_block {
inline constexpr std::uint8_t terminator = 0;
inline constexpr std::uint8_t sound = 1;
inline constexpr std::uint8_t continuation = 2;
inline constexpr std::uint8_t silence = 3;
inline constexpr std::uint8_t marker = 4;
inline constexpr std::uint8_t text = 5;
inline constexpr std::uint8_t repeat_start = 6;
inline constexpr std::uint8_t repeat_end = 7;
inline constexpr std::uint8_t extended = 8;
inline constexpr std::uint8_t new_sound = 9;
}  // namespace voc_block

struct VocBlock {
  std::uint8_t type = 0;
  std::size_t payload_offset = 0;      // within the entry
  std::span<const std::byte> payload;  // as much of it as the entry holds
};

// Reads blocks one after another: a type byte and a 24-bit little-endian
// length, then the payload. Reading ends at the terminator (a lone type
// byte 0), at the entry's end, behind a block whose payload runs past the
// end (that block still comes, cut short), and at a block header that does
// not fit.
class VocBlockReader {
 public:
  VocBlockReader(std::span<const std::byte> entry, std::size_t first_block)
      : entry_(entry), at_(first_block) {}

  std::optional<VocBlock> next();

 private:
  std::span<const std::byte> entry_;
  std::size_t at_;
  bool ended_ = false;
};

// Little-endian fields of a payload, read by the caller within its size.
std::uint32_t voc_le(std::span<const std::byte> bytes, std::size_t at, int width);

}  // namespace velmext
