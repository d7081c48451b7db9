#include "archive/voc_probe.hpp"

#include <algorithm>

namespace velmext {

namespace {

constexpr std::size_t end_of_text_byte = 19;  // 0x1A in a sound header
constexpr std::size_t first_block_field = 20;
constexpr std::size_t block_header_size = 4;  // type, then a 24-bit size

enum BlockType : std::uint8_t {
  sound = 1,
  silence = 3,
  marker = 4,
  text = 5,
  repeat_start = 6,
  repeat_end = 7,
  extended = 8,
  sound_typed = 9,
};

std::uint32_t le_at(std::span<const std::byte> bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = value << 8U | std::to_integer<std::uint32_t>(bytes[at + i]);
  return value;
}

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
  if (file.size() < first_block_field + 2 || file[end_of_text_byte] != std::byte{0x1A}) return std::nullopt;
  std::size_t at = le_at(file, first_block_field, 2);
  if (at >= file.size()) return std::nullopt;
  std::optional<VocFormat> from_extended;  // a type 8 block states the format of the type 1 behind it
  while (at + block_header_size <= file.size()) {
    const auto type = std::to_integer<std::uint8_t>(file[at]);
    const std::uint32_t size = le_at(file, at + 1, 3);
    const std::size_t body = at + block_header_size;
    const auto holds = [&](std::size_t fields) { return size >= fields && body + fields <= file.size(); };
    switch (type) {
      case sound: {
        if (!holds(2)) return std::nullopt;
        if (from_extended) return from_extended;
        const auto codec = std::to_integer<std::uint16_t>(file[body + 1]);
        const std::uint32_t divisor = 256 - std::to_integer<std::uint32_t>(file[body]);
        return VocFormat{rounded_quotient(1000000, divisor), bits_of(codec), 1, codec};
      }
      case extended: {
        if (from_extended || !holds(4)) return std::nullopt;
        const auto codec = std::to_integer<std::uint16_t>(file[body + 2]);
        const auto channels = static_cast<std::uint16_t>(std::to_integer<std::uint16_t>(file[body + 3]) + 1);
        const std::uint64_t divisor = std::uint64_t{65536 - le_at(file, body, 2)} * channels;
        from_extended = VocFormat{rounded_quotient(256000000, divisor), bits_of(codec), channels, codec};
        break;
      }
      case sound_typed:
        if (from_extended || !holds(12)) return std::nullopt;
        return VocFormat{le_at(file, body, 4), std::to_integer<std::uint16_t>(file[body + 4]),
                         std::to_integer<std::uint16_t>(file[body + 5]),
                         static_cast<std::uint16_t>(le_at(file, body + 6, 2))};
      case silence:
      case marker:
      case text:
      case repeat_start:
      case repeat_end:
        if (from_extended) return std::nullopt;
        break;
      default:  // the terminator, a continuation with nothing to continue, or no block type at all
        return std::nullopt;
    }
    at = body + size;
  }
  return std::nullopt;
}

std::string voc_codec_name(std::uint16_t codec) {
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
