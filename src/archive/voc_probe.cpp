/*
 * Finds the stated format by walking blocks until one settles the answer. A type 1 or type 9 block
 * ends the walk with a result; a type 8 block only stores its format, which the very next block
 * must claim by being type 1. A block out of place, or with too few bytes for its fields, ends the
 * walk with nothing. Sample data is not examined.
 */
#include "archive/voc_probe.hpp"

#include <algorithm>

#include "decode/voc_blocks.hpp"

namespace velmext {

namespace {

// Adding half the divisor first rounds to nearest: 1000000 / 6 gives 166667, not 166666. The
// divisor must not be zero.
std::uint32_t rounded_quotient(std::uint64_t dividend, std::uint64_t divisor) {
  return static_cast<std::uint32_t>((dividend + divisor / 2) / divisor);
}

// Bits per sample of the codecs a type 1 or type 8 block names.
std::uint16_t bits_of(std::uint16_t codec) {
  switch (codec) {
    case voc_codec::adpcm4:
      return 4;
    case voc_codec::adpcm3:
      return 3;
    case voc_codec::adpcm2:
      return 2;
    case voc_codec::pcm16:
      return 16;
    default:
      // Covers 8-bit PCM, A-law and mu-law, and also codec numbers not listed here.
      return 8;
  }
}

}  // namespace

bool starts_with_voc_signature(std::span<const std::byte> bytes) {
  return bytes.size() >= voc_signature.size() &&
         std::equal(voc_signature.begin(), voc_signature.end(), bytes.begin(),
                    [](char c, std::byte b) { return b == static_cast<std::byte>(c); });
}

std::optional<VocFormat> probe_voc_format(std::span<const std::byte> file) {
  const auto first_block = voc_first_block(file);
  if (!first_block) return std::nullopt;
  VocBlockReader blocks(file, *first_block);
  std::optional<VocFormat> from_extended;  // a type 8 block states the format of the type 1 behind it
  while (const auto block = blocks.next()) {
    const std::span<const std::byte> fields = block->payload;
    switch (block->type) {
      case voc_block::sound: {
        // A payload may arrive cut short at the end of `file`, so its size is checked before any
        // field is read; this also applies when a type 8 block already gave the format.
        if (fields.size() < 2) return std::nullopt;
        if (from_extended) return from_extended;
        const auto codec = std::to_integer<std::uint16_t>(fields[1]);
        // The byte is at most 255, so the divisor runs from 1 to 256. A byte of 131 gives 1000000
        // / 125 = 8000 Hz.
        const std::uint32_t divisor = 256 - std::to_integer<std::uint32_t>(fields[0]);
        return VocFormat{rounded_quotient(1000000, divisor), bits_of(codec), 1, codec};
      }
      case voc_block::extended: {
        if (from_extended || fields.size() < 4) return std::nullopt;
        const auto codec = std::to_integer<std::uint16_t>(fields[2]);
        const auto channels = static_cast<std::uint16_t>(std::to_integer<std::uint16_t>(fields[3]) + 1);
        // The rate field covers all channels together, hence the product. With 59731 and two
        // channels the divisor is 5805 * 2 = 11610, and 256000000 / 11610 rounds to 22050 Hz.
        const std::uint64_t divisor = std::uint64_t{65536 - voc_le(fields, 0, 2)} * channels;
        from_extended = VocFormat{rounded_quotient(256000000, divisor), bits_of(codec), channels, codec};
        break;
      }
      case voc_block::new_sound:
        if (from_extended || fields.size() < 12) return std::nullopt;
        return VocFormat{voc_le(fields, 0, 4), std::to_integer<std::uint16_t>(fields[4]),
                         std::to_integer<std::uint16_t>(fields[5]),
                         static_cast<std::uint16_t>(voc_le(fields, 6, 2))};
      case voc_block::silence:
      case voc_block::marker:
      case voc_block::text:
      case voc_block::repeat_start:
      case voc_block::repeat_end:
        // Even a silence or marker between a type 8 block and its type 1 block voids the pair.
        if (from_extended) return std::nullopt;
        break;
      default:  // a continuation with nothing to continue, or no block type at all
        return std::nullopt;
    }
  }
  return std::nullopt;
}

std::string voc_codec_label(std::uint16_t codec) {
  switch (codec) {
    case voc_codec::pcm8:
      return "pcm";
    case voc_codec::adpcm4:
      return "adpcm4";
    case voc_codec::adpcm3:
      return "adpcm3";
    case voc_codec::adpcm2:
      return "adpcm2";
    case voc_codec::pcm16:
      return "pcm16";
    case voc_codec::alaw:
      return "alaw";
    case voc_codec::ulaw:
      return "ulaw";
    default:
      return "codec" + std::to_string(codec);
  }
}

}  // namespace velmext
