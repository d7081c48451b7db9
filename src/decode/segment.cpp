#include "decode/segment.hpp"

#include <algorithm>

#include "decode/g711.hpp"

namespace velmext {

namespace {

void expand(std::span<const std::byte> entry, const ExpansionTable& table, std::uint64_t offset,
            std::uint64_t skip, std::span<std::byte> out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint64_t at = skip + i;
    const auto code = std::to_integer<std::uint8_t>(entry[offset + at / 2]);
    const auto sample = static_cast<std::uint16_t>(table[code]);
    out[i] = static_cast<std::byte>(at % 2 == 0 ? sample & 0xFFU : sample >> 8);
  }
}

}  // namespace

void render_segment(std::span<const std::byte> entry, const Segment& segment, std::uint64_t skip,
                    std::span<std::byte> out) {
  switch (segment.kind) {
    case SegmentKind::copy: {
      const auto source = entry.subspan(segment.offset + skip, out.size());
      std::copy(source.begin(), source.end(), out.begin());
      return;
    }
    case SegmentKind::fill:
      std::fill(out.begin(), out.end(), segment.fill);
      return;
    case SegmentKind::a_law:
      expand(entry, a_law_table, segment.offset, skip, out);
      return;
    case SegmentKind::mu_law:
      expand(entry, mu_law_table, segment.offset, skip, out);
      return;
  }
}

}  // namespace velmext
