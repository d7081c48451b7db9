/*
 * Two lookups keyed by a codec number: one gives the sample widths and the conversion for codecs
 * that can be copied or expanded, the other a readable name for a wider set. A number may thus
 * have a name and still give nothing from the first, as 1 does.
 */
#include "decode/voc_codec.hpp"

namespace velmext {

std::optional<VocCodec> decodable_voc_codec(std::uint16_t codec) {
  switch (codec) {
    case 0:
      return VocCodec{8, 8, SegmentKind::copy};
    case 4:
      return VocCodec{16, 16, SegmentKind::copy};
    case 6:
      return VocCodec{8, 16, SegmentKind::a_law};
    case 7:
      return VocCodec{8, 16, SegmentKind::mu_law};
    default:
      return std::nullopt;
  }
}

std::string_view voc_codec_name(std::uint16_t codec) {
  switch (codec) {
    case 0:
      return "8-bit unsigned PCM";
    case 1:
      return "Creative 4-bit ADPCM";
    case 2:
      return "Creative 3-bit ADPCM";
    case 3:
      return "Creative 2-bit ADPCM";
    case 4:
      return "16-bit signed PCM";
    case 6:
      return "A-law";
    case 7:
      return "mu-law";
    case 0x200:
      return "Creative 16-bit ADPCM";
    default:
      return "unknown codec";
  }
}

}  // namespace velmext
