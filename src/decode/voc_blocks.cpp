/*
 * Checks the header and then steps through the blocks without copying, so payloads are views that
 * last only as long as the entry's bytes. The header check yields the offset a reader is built
 * with, and each call to next() moves that position past one block. Block types other than the
 * terminator are passed on uninterpreted, leaving their meaning to the caller.
 */
#include "decode/voc_blocks.hpp"

#include <algorithm>
#include <string_view>

namespace velmext {

namespace {

constexpr std::string_view signature = "Creative Voice File";
static_assert(signature.size() == voc_signature_size);
constexpr std::byte end_of_text{0x1A};
// Signature, its end-of-text byte and the offset field itself.
constexpr std::size_t shortest_header = voc_signature_size + 3;
constexpr std::size_t block_header_size = 4;

}  // namespace

std::uint32_t voc_le(std::span<const std::byte> bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  // Goes from the highest byte down, so bytes 0x10 0x27 give 0x2710. A width above 4 would push
  // the top bytes out of the value.
  for (int i = width - 1; i >= 0; --i) {
    value = (value << 8) | std::to_integer<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]);
  }
  return value;
}

std::optional<std::size_t> voc_first_block(std::span<const std::byte> entry) {
  if (entry.size() < shortest_header) return std::nullopt;
  const bool signed_right = std::equal(signature.begin(), signature.end(), entry.begin(),
                                       [](char c, std::byte b) { return static_cast<std::byte>(c) == b; });
  if (!signed_right || entry[voc_signature_size] != end_of_text) return std::nullopt;
  const std::size_t first = voc_le(entry, voc_signature_size + 1, 2);
  // Requiring an offset below the size leaves at least one byte for a block type.
  if (first < shortest_header || first >= entry.size()) return std::nullopt;
  return first;
}

std::optional<VocBlock> VocBlockReader::next() {
  if (ended_ || at_ >= entry_.size()) return std::nullopt;
  const std::size_t left = entry_.size() - at_;
  const auto type = std::to_integer<std::uint8_t>(entry_[at_]);
  // The terminator is tested by its type byte alone, since it has no length field and may be the
  // entry's last byte.
  if (type == voc_block::terminator || left < block_header_size) {
    ended_ = true;
    return std::nullopt;
  }
  const std::size_t length = voc_le(entry_, at_ + 1, 3);
  VocBlock block;
  block.type = type;
  block.payload_offset = at_ + block_header_size;
  // The header is known to fit, so the subtraction cannot wrap. A length of 100 with 40 bytes left
  // behind the header gives a payload of 40 and ends the reading.
  const std::size_t held = std::min(length, left - block_header_size);
  block.payload = entry_.subspan(block.payload_offset, held);
  if (held < length) ended_ = true;
  // Moves on by at least the 4 header bytes, so empty blocks cannot stall a caller's loop.
  at_ = block.payload_offset + held;
  return block;
}

}  // namespace velmext
