// The codecs a Creative Voice File's sound blocks name, and what this
// decoder makes of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "decode/segment.hpp"

namespace velmext {

struct VocCodec {
  std::uint16_t stored_bits;   // per sample in the entry
  std::uint16_t written_bits;  // per sample in the output
  SegmentKind kind;            // how stored samples become written ones
};

// 0 (8-bit unsigned PCM) and 4 (16-bit signed PCM) are copied, 6 (A-law)
// and 7 (mu-law) expanded to 16-bit; nothing for any other codec.
std::optional<VocCodec> decodable_voc_codec(std::uint16_t codec);

// A name for a codec number, for listings; "unknown codec" for numbers no
// Creative format defines.
std::string_view voc_codec_name(std::uint16_t codec);

}  // namespace velmext
