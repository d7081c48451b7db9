// What the header and the first sound block of a Creative Voice File state,
// from the file's first bytes: enough to name the format of an entry that is
// such a file, whether the decoder can decode it or not. Pure; it reads the
// blocks with the decoder's block reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmext {

inline constexpr std::string_view voc_signature = "Creative Voice File";

// Whether `bytes` begin with the signature.
bool starts_with_voc_signature(std::span<const std::byte> bytes);

// The codec numbers of a Creative Voice File.
namespace voc_codec {
inline constexpr std::uint16_t pcm8 = 0;    // unsigned 8 bit
inline constexpr std::uint16_t adpcm4 = 1;  // Creative ADPCM, 4 bits a sample
inline constexpr std::uint16_t adpcm3 = 2;  // Creative ADPCM, "2.6 bits" a sample
inline constexpr std::uint16_t adpcm2 = 3;  // Creative ADPCM, 2 bits a sample
inline constexpr std::uint16_t pcm16 = 4;   // signed 16 bit
inline constexpr std::uint16_t alaw = 6;
inline constexpr std::uint16_t ulaw = 7;
}  // namespace voc_codec

struct VocFormat {
  std::uint32_t sample_rate = 0;  // Hz, rounded
  std::uint16_t bits = 0;         // per sample as stored
  std::uint16_t channels = 0;
  std::uint16_t codec = 0;
  friend bool operator==(const VocFormat&, const VocFormat&) = default;
};

// The most the probe looks at: any first-block offset, and the blocks a
// sound block may follow.
inline constexpr std::size_t voc_probe_size = 65536 + 64;

// The format stated by the first sound block of the file whose first bytes
// (up to voc_probe_size) are `file`: a type 1 block, a type 8 block and the
// type 1 block behind it, or a type 9 block, behind any silence, marker,
// text or repeat blocks; the codec's stored bits, not what a decoder would
// write. Nothing when the header is damaged (see voc_first_block) or no
// sound block's fields lie inside `file`.
std::optional<VocFormat> probe_voc_format(std::span<const std::byte> file);

// A one-word name of the codec for a column: "pcm", "adpcm4", ..., or
// "codecN".
std::string voc_codec_label(std::uint16_t codec);

}  // namespace velmext
