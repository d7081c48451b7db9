/*
 * Finds the first block of a voice file, steps through the blocks and reads the fields that state
 * a format, without going through the samples. The reader hands out each block with its leading
 * fields and the place and size of its payload. The header readers turn those fields into rate,
 * channels and codec, and the codec table tells how a codec is stored and written. Probing runs
 * this chain up to the first sound block and gives up at the first thing out of order.
 */
#include "decode/voc_format.hpp"

#include <algorithm>
#include <array>

#include "wave/little_endian.hpp"

namespace velmext {

namespace {

constexpr std::byte end_of_text{0x1A};
// Signature, its end-of-text byte and the offset field itself.
constexpr std::size_t shortest_header = voc_signature_size + 3;
// A type byte and a 24-bit length.
constexpr std::size_t block_header_size = 4;
constexpr std::size_t sound_fields_size = 2;       // time constant, codec
constexpr std::size_t new_sound_fields_size = 12;  // rate, bits, channels, codec, 4 reserved
// A block's fields are cut at voc_longest_fields, so a smaller limit would make every type 9 block
// look too short.
static_assert(new_sound_fields_size <= voc_longest_fields);
constexpr std::size_t extended_fields_size = 4;  // time constant, codec, mode

// Each row gives the stored and the written bits per sample. An entry without a segment kind can
// be named but not decoded. The 3 bits of adpcm3 are nominal: its codes are packed three to a
// byte, so sizes must come from codes_per_byte.
constexpr std::array<VocCodec, 8> codecs{{
    {voc_codec::pcm8, "pcm", "8-bit unsigned PCM", 8, 8, SegmentKind::copy},
    {voc_codec::adpcm4, "adpcm4", "Creative 4-bit ADPCM", 4, 8, SegmentKind::adpcm4},
    {voc_codec::adpcm3, "adpcm3", "Creative 3-bit ADPCM", 3, 8, SegmentKind::adpcm2_6},
    {voc_codec::adpcm2, "adpcm2", "Creative 2-bit ADPCM", 2, 8, SegmentKind::adpcm2},
    {voc_codec::pcm16, "pcm16", "16-bit signed PCM", 16, 16, SegmentKind::copy},
    {voc_codec::alaw, "alaw", "A-law", 8, 16, SegmentKind::a_law},
    {voc_codec::ulaw, "ulaw", "mu-law", 8, 16, SegmentKind::mu_law},
    {voc_codec::adpcm16, "codec512", "Creative 16-bit ADPCM", 4, 16, std::nullopt},
}};

std::uint8_t u8(std::span<const std::byte> bytes, std::size_t at) {
  return std::to_integer<std::uint8_t>(bytes[at]);
}

}  // namespace

bool starts_with_voc_signature(std::span<const std::byte> bytes) {
  // The size check must come first, as std::equal reads as many bytes as the signature has.
  return bytes.size() >= voc_signature_size &&
         std::equal(voc_signature.begin(), voc_signature.end(), bytes.begin(),
                    [](char c, std::byte b) { return b == static_cast<std::byte>(c); });
}

std::optional<std::size_t> voc_first_block(std::span<const std::byte> entry) {
  VocSpan bytes(entry);
  return voc_first_block(bytes);
}

std::optional<std::size_t> voc_first_block(VocBytes& entry) {
  if (entry.size() < shortest_header) return std::nullopt;
  const std::span<const std::byte> header = entry.at(0, shortest_header);
  if (!starts_with_voc_signature(header) || header[voc_signature_size] != end_of_text) return std::nullopt;
  const std::size_t first = little_endian::read_u16(header, voc_signature_size + 1);
  // The offset is at least 22, just behind its own field, and must leave at least one byte for a
  // block.
  if (first < shortest_header || first >= entry.size()) return std::nullopt;
  return first;
}

std::optional<VocBlock> VocBlockReader::next() {
  if (ended_ || at_ >= entry_.size()) return std::nullopt;
  // At least 1 here, so the type byte can be read.
  const auto left = static_cast<std::size_t>(entry_.size() - at_);
  // The header and the fields of any block, as far as the entry holds them.
  const std::span<const std::byte> head =
      entry_.at(at_, std::min(left, block_header_size + voc_longest_fields));
  const auto type = std::to_integer<std::uint8_t>(head[0]);
  // A terminator has no length, so its type is tested even when fewer than 4 bytes are left.
  // Another type with so few bytes is a header cut short.
  if (type == voc_block::terminator || left < block_header_size) {
    ended_ = true;
    cut_ = type != voc_block::terminator;
    return std::nullopt;
  }
  const std::size_t length = little_endian::read_u24(head, 1);
  VocBlock block;
  block.type = type;
  block.payload_offset = at_ + block_header_size;
  // A stated length of 100 with 60 bytes left behind the header gives a payload of 60, and the
  // walk ends as cut.
  block.payload_size = std::min(length, left - block_header_size);
  // A view into the bytes just read: it holds only until the entry is read again, so the fields
  // must be used before the next block is fetched.
  block.fields = head.subspan(block_header_size, std::min(block.payload_size, voc_longest_fields));
  if (block.payload_size < length) ended_ = cut_ = true;
  // Moves past the samples unread, and by at least the 4 header bytes, so the walk comes to an
  // end.
  at_ = block.payload_offset + block.payload_size;
  return block;
}

std::optional<VocCodec> find_voc_codec(std::uint16_t number) {
  const auto found = std::find_if(codecs.begin(), codecs.end(),
                                  [&](const VocCodec& codec) { return codec.number == number; });
  if (found == codecs.end()) return std::nullopt;
  return *found;
}

std::string voc_codec_label(std::uint16_t number) {
  if (const std::optional<VocCodec> codec = find_voc_codec(number)) return std::string(codec->label);
  return "codec" + std::to_string(number);
}

// Rounds to the nearest, halves up: 7 / 2 gives (7 + 1) / 2 = 4. The divisor must not be 0.
std::uint64_t voc_rounded_quotient(std::uint64_t dividend, std::uint64_t divisor) {
  return (dividend + divisor / 2) / divisor;
}

std::uint32_t voc_classic_rate(std::uint8_t time_constant) {
  // The divisor runs from 1 to 256: a time constant of 156 gives 1000000 / 100 = 10000, and 0
  // gives 3906.
  return static_cast<std::uint32_t>(voc_rounded_quotient(1'000'000, 256U - time_constant));
}

// The time constant covers all channels together, hence the product: 59731 in stereo gives
// 256000000 / (5805 * 2), rounded to 22050. channels must not be 0.
std::uint32_t voc_extended_rate(std::uint16_t time_constant, std::uint16_t channels) {
  return static_cast<std::uint32_t>(
      voc_rounded_quotient(256'000'000, std::uint64_t{65536U - time_constant} * channels));
}

std::optional<VocExtended> read_voc_extended(const VocBlock& block) {
  const std::span<const std::byte> fields = block.fields;
  if (fields.size() < extended_fields_size) return std::nullopt;
  const std::uint8_t mode = u8(fields, 3);
  VocExtended extended;
  extended.codec = u8(fields, 2);
  extended.valid_mode = mode <= 1;
  // With an invalid mode only the codec is filled in, for the caller to report; rate and channels
  // are not to be used.
  if (!extended.valid_mode) return extended;
  extended.channels = static_cast<std::uint16_t>(mode + 1);
  extended.rate = voc_extended_rate(little_endian::read_u16(fields, 0), extended.channels);
  return extended;
}

std::optional<VocSoundHeader> read_voc_sound_header(const VocBlock& block,
                                                    const std::optional<VocExtended>& ahead) {
  const std::span<const std::byte> fields = block.fields;
  VocSoundHeader header;
  std::size_t fields_size = 0;
  if (block.type == voc_block::sound) {
    fields_size = sound_fields_size;
    if (fields.size() < fields_size) return std::nullopt;
    // The extended block replaces the time constant and codec stored here, but those two bytes are
    // still there and are not samples.
    if (ahead) {
      header.rate = ahead->rate;
      header.channels = ahead->channels;
      header.codec = ahead->codec;
    } else {
      header.rate = voc_classic_rate(u8(fields, 0));
      header.channels = 1;
      header.codec = u8(fields, 1);
    }
  } else if (block.type == voc_block::new_sound) {
    fields_size = new_sound_fields_size;
    if (fields.size() < fields_size) return std::nullopt;
    header.rate = little_endian::read_u32(fields, 0);
    header.stated_bits = u8(fields, 4);
    header.channels = u8(fields, 5);
    header.codec = little_endian::read_u16(fields, 6);
  } else {
    return std::nullopt;
  }
  header.samples_offset = block.payload_offset + fields_size;
  // Cannot wrap: the fields are part of the payload, and their size was checked above.
  header.samples_size = block.payload_size - fields_size;
  return header;
}

// Stricter than the decoder's walk, which passes over blocks it cannot use. An unknown codec is
// still reported here, as the format is only read, not decoded.
std::optional<VocFormat> probe_voc_format(std::span<const std::byte> file) {
  VocSpan bytes(file);
  const auto first_block = voc_first_block(bytes);
  if (!first_block) return std::nullopt;
  VocBlockReader blocks(bytes, *first_block);
  std::optional<VocExtended> extended;  // a type 8 block states the format of the type 1 behind it
  while (const auto block = blocks.next()) {
    switch (block->type) {
      case voc_block::sound:
      case voc_block::new_sound: {
        // An extended block must have a type 1 block right behind it; a type 9 block states its
        // own format.
        if (extended && block->type != voc_block::sound) return std::nullopt;
        const std::optional<VocSoundHeader> header = read_voc_sound_header(*block, extended);
        if (!header) return std::nullopt;
        const std::optional<VocCodec> codec = find_voc_codec(header->codec);
        // The block's own statement comes first, then the codec's stored width, then 8 for a codec
        // not in the table.
        const std::uint16_t bits = header->stated_bits.value_or(codec ? codec->stored_bits : 8);
        return VocFormat{header->rate, bits, header->channels, header->codec};
      }
      case voc_block::extended:
        if (extended) return std::nullopt;
        extended = read_voc_extended(*block);
        if (!extended || !extended->valid_mode) return std::nullopt;
        break;
      case voc_block::silence:
      case voc_block::marker:
      case voc_block::text:
      case voc_block::repeat_start:
      case voc_block::repeat_end:
        if (extended) return std::nullopt;
        break;
      default:  // a continuation with nothing to continue, or no block type at all
        return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace velmext
