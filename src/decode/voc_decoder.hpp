// Decodes a Creative Voice File entry into plain PCM for a WAV file: first
// its summary (status, format, size), then its data as segments. Pure: the
// entry's bytes in, values out; bad data gives a status, never an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "decode/segment.hpp"
#include "decode/voc_format.hpp"
#include "wave/wave_format.hpp"

namespace velmext {

// Whether a Creative Voice File entry can be written decoded, and if not why.
enum class VocStatus : std::uint8_t {
  decoded,            // the sound is known: format, size and segments
  damaged_header,     // no signature, no 0x1A behind it, or a first block outside the entry
  no_sound,           // no block states a format
  unsupported_codec,  // a sound block names a codec that is not decoded here
  bad_format,         // a sound block with no channels, a rate of 0, a sample width its codec
                      // does not have, a stereo mode other than 0 or 1, or a byte rate past 32 bits
  too_long,           // the sound would not fit the 32-bit sizes of a WAV file
};

// A few words for listings: "decoded", "damaged header", ...
std::string_view voc_status_name(VocStatus status);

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
  // Where the blocks begin, for the segments. Set when decoded.
  std::size_t first_block = 0;
};

// Reads the whole entry, which starts with the signature.
VocSummary summarize_voc(std::span<const std::byte> entry);

// One step of the walk over an entry's blocks: a block that states a format
// or adds sound.
struct VocStep {
  VocStatus fault = VocStatus::decoded;  // anything else ends the walk: the sound cannot be decoded
  bool states_format = false;            // a sound block, or silence ahead of any format
  WaveFormat format{};                   // what the segment's bytes are, as written
  std::uint16_t codec = 0;
  Segment segment{};  // size 0 when the block adds no sound
};

// Turns the blocks into steps of sound, keeping the format in force from
// block to block. Used twice per entry: once to size the sound, once to
// hand out its segments.
class VocWalker {
 public:
  VocWalker(std::span<const std::byte> entry, std::size_t first_block) : blocks_(entry, first_block) {}

  // The step of the next block that states a format or adds sound; blocks
  // that do neither (markers, text, repeats, unknown types) are passed over,
  // so a repeated part is there once.
  std::optional<VocStep> next();

 private:
  struct InForce {
    WaveFormat format;
    VocCodec codec;
  };

  std::optional<VocStep> step(const VocBlock& block);
  VocStep sound(const VocSoundHeader& header);
  std::optional<VocStep> silence(const VocBlock& block);
  VocStep samples_in_force(std::span<const std::byte> samples, std::size_t offset) const;

  VocBlockReader blocks_;
  std::optional<InForce> in_force_;
  std::optional<VocExtended> extended_;  // ahead of the next type 1 block
  bool ended_ = false;
};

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
