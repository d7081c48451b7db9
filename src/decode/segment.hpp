// A piece of a decoded sound's data: bytes of the entry copied as they are,
// one byte repeated, entry bytes expanded to 16-bit samples, or Creative
// ADPCM decoded to 8-bit samples. Copies are meant to go straight from the
// archive to the output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "decode/creative_adpcm.hpp"
#include "decode/voc_bytes.hpp"

namespace velmext {

enum class SegmentKind : std::uint8_t {
  copy,          // `size` entry bytes from `offset`, unchanged
  fill,          // `size` times the byte `fill`
  a_law,         // size / 2 entry bytes from `offset`, each a G.711 A-law code
  mu_law,        // the same with mu-law codes
  split_sample,  // the entry bytes at `offset` and at `second_offset`: a 16-bit
                 // sample whose halves lie in a block and in its continuation
  adpcm4,        // `size` samples of Creative ADPCM from the bytes at `offset`
  adpcm2_6,      // on, the first a reference byte when `reference`
  adpcm2,
};

constexpr bool is_adpcm(SegmentKind kind) {
  return kind == SegmentKind::adpcm4 || kind == SegmentKind::adpcm2_6 || kind == SegmentKind::adpcm2;
}

// For an ADPCM kind.
constexpr AdpcmCodec adpcm_codec_of(SegmentKind kind) {
  if (kind == SegmentKind::adpcm2_6) return AdpcmCodec::bits2_6;
  if (kind == SegmentKind::adpcm2) return AdpcmCodec::bits2;
  return AdpcmCodec::bits4;
}

struct Segment {
  SegmentKind kind = SegmentKind::copy;
  std::byte fill{0};
  bool reference = false;
  std::uint64_t offset = 0;  // in the entry; not used by fill
  std::uint64_t size = 0;    // bytes the segment adds to the output
  std::uint64_t second_offset = 0;
};

// Renders the segments of one entry. ADPCM goes on from the state the ADPCM
// segment before it left (a continuation has no reference byte), so the
// segments must come in the order the decoder gives them, each in pieces
// from its start on; the other kinds may come in any order. The entry's
// bytes are read as each piece needs them, no more than the piece's size.
class SegmentRenderer {
 public:
  explicit SegmentRenderer(VocBytes& entry) : entry_(entry) {}
  explicit SegmentRenderer(std::span<const std::byte> entry) : held_entry_(entry), entry_(*held_entry_) {}
  SegmentRenderer(const SegmentRenderer&) = delete;
  SegmentRenderer& operator=(const SegmentRenderer&) = delete;

  // Writes the output bytes [skip, skip + out.size()) of `segment` into
  // `out`: 16-bit samples are little-endian. The range must lie within the
  // segment, and the segment's source within the entry.
  void render(const Segment& segment, std::uint64_t skip, std::span<std::byte> out);

 private:
  void render_adpcm(const Segment& segment, std::uint64_t skip, std::span<std::byte> out);
  std::byte byte_at(std::uint64_t offset) { return entry_.at(offset, 1)[0]; }

  std::optional<VocSpan> held_entry_;  // for an entry given whole
  VocBytes& entry_;
  AdpcmState adpcm_;
};

}  // namespace velmext
