// Decodes a Creative Voice File entry into plain PCM for a WAV file: first
// its summary (status, format, size), then its data as segments. Pure: the
// entry's bytes in, values out; bad data gives a status, never an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "decode/segment.hpp"
#include "decode/voc_codec.hpp"
#include "decode/voc_status.hpp"
#include "decode/voc_walk.hpp"
#include "wave/wave_format.hpp"

namespace velmext {

struct VocSummary {
  VocStatus status = VocStatus::damaged_header;
  // The format the first block that states one gives, as written: A-law and
  // mu-law come out 16-bit. The WAV header states it. Set when decoded.
  WaveFormat format{};
  // That block's codec; for unsupported_codec and bad_format, the codec of
  // the block refused.
  std::uint16_t codec = 0;
  // Some data is in another format than `format`, written as it is all the same.
  bool mixed = false;
  // Bytes of data behind the WAV header, without the pad byte an odd size
  // takes (see wave_pad_size). At most max_wave_data_size.
  std::uint64_t data_size = 0;
  // How long the sound lasts, each part at its own format's rate.
  double seconds = 0;
};

// Reads the whole entry, which starts with the 19-byte signature.
VocSummary summarize_voc(std::span<const std::byte> entry);

// The segments of a decoded entry's data, in order: their sizes add up to
// the summary's data_size, and each source lies within the entry. None for
// an entry whose summary is not `decoded`.
class VocSegments {
 public:
  VocSegments(std::span<const std::byte> entry, const VocSummary& summary);

  std::optional<Segment> next();

 private:
  std::optional<VocWalker> walker_;
};

}  // namespace velmext
