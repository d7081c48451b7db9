/*
 * Produces a requested byte range of one segment's output by reading only the entry bytes behind
 * that range. The render method picks the way by kind: copying, filling, table expansion, joining
 * two bytes or ADPCM decoding. The ADPCM kinds share a decoder state that lives across calls, so
 * their pieces must come in output order; the others work from the position alone.
 */
#include "decode/segment.hpp"

#include <algorithm>

#include "decode/g711.hpp"

namespace velmext {

namespace {

// Output bytes [skip, skip + out.size()) of 16-bit samples expanded from
// the codes from `offset` on.
void expand(VocBytes& entry, const ExpansionTable& table, std::uint64_t offset, std::uint64_t skip,
            std::span<std::byte> out) {
  if (out.empty()) return;
  const std::uint64_t first = skip / 2;
  // Two output bytes share one code: skip 3 with 4 bytes out covers output bytes 3 to 6, so codes
  // 1 to 3 are read.
  const std::span<const std::byte> codes =
      entry.at(offset + first, static_cast<std::size_t>((skip + out.size() - 1) / 2 - first + 1));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint64_t at = skip + i;
    const auto code = std::to_integer<std::uint8_t>(codes[static_cast<std::size_t>(at / 2 - first)]);
    const auto sample = static_cast<std::uint16_t>(table[code]);
    out[i] = static_cast<std::byte>(at % 2 == 0 ? sample & 0xFFU : sample >> 8);
  }
}

}  // namespace

void SegmentRenderer::render(const Segment& segment, std::uint64_t skip, std::span<std::byte> out) {
  switch (segment.kind) {
    case SegmentKind::copy: {
      if (out.empty()) return;
      const auto source = entry_.at(segment.offset + skip, out.size());
      std::copy(source.begin(), source.end(), out.begin());
      return;
    }
    case SegmentKind::fill:
      std::fill(out.begin(), out.end(), segment.fill);
      return;
    case SegmentKind::a_law:
      expand(entry_, a_law_table, segment.offset, skip, out);
      return;
    case SegmentKind::mu_law:
      expand(entry_, mu_law_table, segment.offset, skip, out);
      return;
    case SegmentKind::split_sample:
      for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = byte_at(skip + i == 0 ? segment.offset : segment.second_offset);
      return;
    case SegmentKind::adpcm4:
    case SegmentKind::adpcm2_6:
    case SegmentKind::adpcm2:
      render_adpcm(segment, skip, out);
      return;
  }
}

void SegmentRenderer::render_adpcm(const Segment& segment, std::uint64_t skip, std::span<std::byte> out) {
  // With a reference byte, output byte n is code n - 1 of the bytes behind it.
  std::uint64_t codes_from = segment.offset;
  std::uint64_t first_code = skip;
  if (segment.reference) {
    ++codes_from;
    if (skip == 0 && !out.empty()) {
      const std::byte reference = byte_at(segment.offset);
      adpcm_.restart(std::to_integer<std::uint8_t>(reference));
      out[0] = reference;
      out = out.subspan(1);
    } else {
      --first_code;
    }
  }
  // This must come before the ranges below: for an empty piece at skip 0, first_code has wrapped
  // around.
  if (out.empty()) return;
  // The bytes that hold the codes [first_code, first_code + out.size()).
  const AdpcmCodec codec = adpcm_codec_of(segment.kind);
  const unsigned per_byte = codes_per_byte(codec);
  const std::uint64_t first_byte = first_code / per_byte;
  const std::uint64_t last_byte = (first_code + out.size() - 1) / per_byte;
  const std::span<const std::byte> codes =
      entry_.at(codes_from + first_byte, static_cast<std::size_t>(last_byte - first_byte + 1));
  // The view starts at first_byte, so the code index is made relative to it: at three codes a
  // byte, code 4 is index 1 of byte 1.
  decode_adpcm(codec, codes, first_code % per_byte, adpcm_, out);
}

}  // namespace velmext
