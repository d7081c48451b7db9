/*
 * Builds Creative Voice File entries in memory and decodes them back to bytes. The block methods
 * pack their fields little-endian and go through block() to append(), each returning the writer so
 * that calls chain in file order. Nothing is checked or closed off on the way, so a missing
 * terminator or a false length stays in the bytes. For reading back, a summary steers the
 * segments, which are rendered piece by piece into one string.
 */
#include "voc_writer.hpp"

#include <algorithm>
#include <cstdlib>

namespace velmext::testing {

// Keeps the low `width` bytes, at most 4, and drops the rest: 0x010A at width 2 gives 0A 01.
std::string le_bytes(std::uint32_t value, int width) {
  std::string out;
  for (int i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFFU);
  return out;
}

std::span<const std::byte> byte_view(std::string_view bytes) {
  return {reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()};
}

// The signature's 19 characters, the end-of-text byte and three 16-bit fields make 26 bytes.
VocWriter::VocWriter(unsigned char end_of_text, std::uint16_t first_block) {
  constexpr std::uint16_t version = 0x010A;
  bytes_ = "Creative Voice File";
  bytes_ += static_cast<char>(end_of_text);
  // The sum wraps and only its low 16 bits are stored: for 0x010A the check word is 0x1129, bytes
  // 29 11.
  bytes_ += le_bytes(first_block, 2) + le_bytes(version, 2) + le_bytes(~version + 0x1234U, 2);
}

VocWriter& VocWriter::sound(std::uint8_t time_constant, std::uint8_t codec, std::string_view samples) {
  return block(1, le_bytes(time_constant, 1) + le_bytes(codec, 1) + std::string(samples));
}

VocWriter& VocWriter::continuation(std::string_view samples) { return block(2, samples); }

VocWriter& VocWriter::silence(std::uint16_t stored_length, std::uint8_t time_constant) {
  return block(3, le_bytes(stored_length, 2) + le_bytes(time_constant, 1));
}

VocWriter& VocWriter::marker(std::uint16_t id) { return block(4, le_bytes(id, 2)); }

// The closing NUL counts towards the block's length.
VocWriter& VocWriter::text(std::string_view words) { return block(5, std::string(words) + '\0'); }

VocWriter& VocWriter::repeat_start(std::uint16_t count) { return block(6, le_bytes(count, 2)); }

VocWriter& VocWriter::repeat_end() { return block(7, ""); }

VocWriter& VocWriter::extended(std::uint16_t time_constant, std::uint8_t codec, std::uint8_t mode) {
  return block(8, le_bytes(time_constant, 2) + le_bytes(codec, 1) + le_bytes(mode, 1));
}

VocWriter& VocWriter::new_sound(std::uint32_t rate, std::uint8_t bits, std::uint8_t channels,
                                std::uint16_t codec, std::string_view samples) {
  return block(9, le_bytes(rate, 4) + le_bytes(bits, 1) + le_bytes(channels, 1) + le_bytes(codec, 2) +
                      le_bytes(0, 4) + std::string(samples));
}

// A lone type byte 0 without a length field, so it cannot go through block().
VocWriter& VocWriter::terminator() { return append(std::string(1, '\0')); }

VocWriter& VocWriter::block(std::uint8_t type, std::string_view payload,
                            std::optional<std::uint32_t> stated_length) {
  bytes_ += static_cast<char>(type);
  // Three bytes hold the length, so bits above the 24th are lost.
  bytes_ += le_bytes(stated_length.value_or(static_cast<std::uint32_t>(payload.size())), 3);
  return append(payload);
}

VocWriter& VocWriter::append(std::string_view bytes) {
  bytes_ += bytes;
  return *this;
}

namespace {

// Every segment of the entry rendered in pieces of at most `piece` bytes.
std::string render_all(VocBytes& entry, const VocSummary& summary, std::size_t piece) {
  std::string out;
  VocSegments segments(entry, summary);
  SegmentRenderer renderer(entry);
  while (const std::optional<Segment> segment = segments.next()) {
    for (std::uint64_t done = 0; done < segment->size;) {
      // A piece of 3 cuts a segment of 8 into 3, 3 and 2; a piece of 0 would never advance.
      const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(piece, segment->size - done));
      const std::size_t at = out.size();
      out.resize(at + size);
      // The pointer is taken after resize(), which may move the buffer.
      renderer.render(*segment, done, {reinterpret_cast<std::byte*>(out.data() + at), size});
      done += size;
    }
  }
  return out;
}

}  // namespace

std::string decoded_data(std::string_view entry, const VocSummary& summary, std::size_t piece) {
  VocSpan bytes(byte_view(entry));
  return render_all(bytes, summary, piece);
}

std::span<const std::byte> StingyBytes::at(std::uint64_t offset, std::size_t count) {
  if (offset + count > entry_.size()) std::abort();  // the decoder reads only inside the entry
  // Spoils the old bytes first, since a shorter read may overwrite only the front of the same
  // buffer.
  std::fill(held_.begin(), held_.end(), '\xEE');
  held_.assign(entry_.substr(static_cast<std::size_t>(offset), count));
  largest_read_ = std::max(largest_read_, count);
  return byte_view(held_);
}

SparingDecode decode_sparingly(std::string_view entry, std::size_t piece) {
  StingyBytes bytes(entry);
  SparingDecode result;
  result.summary = summarize_voc(bytes);
  result.data = render_all(bytes, result.summary, piece);
  // Taken last, so it covers both the summary's reads and the rendering's.
  result.largest_read = bytes.largest_read();
  return result;
}

}  // namespace velmext::testing

namespace velmext {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VocStatus.
void PrintTo(VocStatus status, std::ostream* out) { *out << voc_status_name(status); }

}  // namespace velmext
