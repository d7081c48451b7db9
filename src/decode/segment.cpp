/*
 * Produces any requested slice of a segment's output, so callers can work with buffers smaller
 * than a segment. Positions are counted in output bytes and mapped back to entry bytes according
 * to the kind. All kinds but ADPCM depend only on the segment and the entry; ADPCM also reads and
 * updates the state kept in the renderer, so a skipped or repeated piece would spoil the samples
 * after it.
 */
#include "decode/segment.hpp"

#include <algorithm>

#include "decode/g711.hpp"

namespace velmext {

namespace {

void expand(std::span<const std::byte> entry, const ExpansionTable& table, std::uint64_t offset,
            std::uint64_t skip, std::span<std::byte> out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Two output bytes come from one code, and a slice may begin between them: skip 3 starts with
    // the high byte of the second code's sample.
    const std::uint64_t at = skip + i;
    const auto code = std::to_integer<std::uint8_t>(entry[offset + at / 2]);
    // Unsigned, so that the shift below yields the plain high byte for negative samples too.
    const auto sample = static_cast<std::uint16_t>(table[code]);
    out[i] = static_cast<std::byte>(at % 2 == 0 ? sample & 0xFFU : sample >> 8);
  }
}

}  // namespace

void SegmentRenderer::render(const Segment& segment, std::uint64_t skip, std::span<std::byte> out) {
  switch (segment.kind) {
    case SegmentKind::copy: {
      const auto source = entry_.subspan(segment.offset + skip, out.size());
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
        out[i] = entry_[skip + i == 0 ? segment.offset : segment.second_offset];
      return;
    case SegmentKind::adpcm4:
    case SegmentKind::adpcm2_6:
    case SegmentKind::adpcm2:
      render_adpcm(segment, skip, out);
      return;
  }
}

void SegmentRenderer::render_adpcm(const Segment& segment, std::uint64_t skip, std::span<std::byte> out) {
  std::uint64_t codes_from = segment.offset;
  std::uint64_t first_code = skip;
  if (segment.reference) {
    ++codes_from;
    if (skip == 0 && !out.empty()) {
      const std::byte reference = entry_[segment.offset];
      adpcm_.restart(std::to_integer<std::uint8_t>(reference));
      out[0] = reference;
      out = out.subspan(1);
    } else {
      // The reference byte was output sample 0 and used no code, so sample n comes from code n -
      // 1: skip 5 resumes at code 4.
      --first_code;
    }
  }
  decode_adpcm(adpcm_codec_of(segment.kind), entry_.subspan(codes_from), first_code, adpcm_, out);
}

}  // namespace velmext
