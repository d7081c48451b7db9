// A piece of a decoded sound's data: bytes of the entry copied as they are,
// one byte repeated, or entry bytes expanded to 16-bit samples. Copies are
// meant to go straight from the archive to the output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace velmext {

enum class SegmentKind : std::uint8_t {
  copy,    // `size` entry bytes from `offset`, unchanged
  fill,    // `size` times the byte `fill`
  a_law,   // size / 2 entry bytes from `offset`, each a G.711 A-law code
  mu_law,  // the same with mu-law codes
};

struct Segment {
  SegmentKind kind = SegmentKind::copy;
  std::byte fill{0};
  std::uint64_t offset = 0;  // in the entry; not used by fill
  std::uint64_t size = 0;    // bytes the segment adds to the output
};

// Writes the output bytes [skip, skip + out.size()) of `segment` into `out`:
// 16-bit samples are little-endian. The range must lie within the segment,
// and the segment's source within `entry`.
void render_segment(std::span<const std::byte> entry, const Segment& segment, std::uint64_t skip,
                    std::span<std::byte> out);

}  // namespace velmext
