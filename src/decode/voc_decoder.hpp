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
                      // does not have, a stereo mode other than 0 or 1, a byte rate past 32
                      // bits, or ADPCM in more than one channel
  too_long,           // the sound would not fit the 32-bit sizes of a WAV file
  silence_too_long,   // silence blocks would add more than max_silence_size bytes
};

// The most output the silence blocks of one entry may add together (about
// 95 seconds of 44.1 kHz 16-bit stereo): a few bytes of silence blocks can
// otherwise ask for gigabytes.
inline constexpr std::uint64_t max_silence_size = 16 * 1024 * 1024;

// A few words for listings: "decoded", "damaged header", ...
std::string_view voc_status_name(VocStatus status);

// The format a sound block puts in force for the blocks behind it.
struct VocSoundFormat {
  WaveFormat format;  // as written
  VocCodec codec;
};

struct VocSummary {
  VocStatus status = VocStatus::damaged_header;
  // The format of the first sound block, as written: A-law and mu-law come
  // out 16-bit, ADPCM 8-bit; for an entry of silence without a sound block,
  // the first silence's, 8-bit mono. The WAV header states it. Set when
  // decoded.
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
  // The bytes given end inside a block: the sound stops where they do.
  bool cut = false;
  // For the segments, when decoded: where the blocks begin, and the first
  // sound block's format, if there is one.
  std::size_t first_block = 0;
  std::optional<VocSoundFormat> first_sound;
};

// Reads the entry's blocks (their headers and fields, not their samples).
VocSummary summarize_voc(VocBytes& entry);
VocSummary summarize_voc(std::span<const std::byte> entry);

// One step of the walk over an entry's blocks: a block that states a format
// or adds sound.
struct VocStep {
  VocStatus fault = VocStatus::decoded;  // anything else ends the walk: the sound cannot be decoded
  bool states_format = false;            // a sound block, or silence ahead of any sound block
  bool sound_block = false;              // a type 1 or 9 block
  WaveFormat format{};                   // what the segments' bytes are, as written
  std::uint16_t codec = 0;
  // A 16-bit sample that this continuation completes, ahead of `segment`;
  // size 0 when there is none.
  Segment completion{};
  Segment segment{};  // size 0 when the block adds no sound
  std::uint64_t size() const { return completion.size + segment.size; }
};

// Turns the blocks into steps of sound, keeping the format in force from
// block to block. The data of a sound block and of the continuations behind
// it are one stream of bytes: a 16-bit sample may be split between two
// blocks, and ADPCM has its reference byte at the stream's start only.
class VocWalker {
 public:
  // `first_sound`: the format of the entry's first sound block, which
  // silence ahead of it takes; nothing to walk an entry for that format.
  VocWalker(VocBytes& entry, std::size_t first_block,
            std::optional<VocSoundFormat> first_sound = std::nullopt)
      : blocks_(entry, first_block), first_sound_(first_sound) {}

  // The step of the next block that states a format or adds sound; blocks
  // that do neither (markers, text, repeats, unknown types) are passed over,
  // so a repeated part is there once.
  std::optional<VocStep> next();
  // Whether the walk ended inside a block, the entry's bytes running out.
  bool cut() const { return blocks_.cut(); }

 private:
  std::optional<VocStep> step(const VocBlock& block);
  VocStep sound(const VocSoundHeader& header);
  std::optional<VocStep> silence(const VocBlock& block);
  VocStep samples_in_force(std::size_t size, std::size_t offset);

  VocBlockReader blocks_;
  std::optional<VocSoundFormat> first_sound_;
  std::optional<VocSoundFormat> in_force_;
  std::optional<VocExtended> extended_;  // ahead of the next type 1 block
  // The stream's state: whether its next byte is an ADPCM reference byte,
  // and where the first half of a split 16-bit sample lies.
  bool reference_due_ = false;
  std::optional<std::size_t> half_sample_;
  bool ended_ = false;
};

// The segments of a decoded entry's data, in order: their sizes add up to
// the summary's data_size, and each source lies within the entry. None for
// an entry whose summary is not `decoded`. `entry` is read as the walk goes.
class VocSegments {
 public:
  VocSegments(VocBytes& entry, const VocSummary& summary);
  VocSegments(std::span<const std::byte> entry, const VocSummary& summary);
  VocSegments(const VocSegments&) = delete;
  VocSegments& operator=(const VocSegments&) = delete;

  std::optional<Segment> next();

 private:
  std::optional<VocSpan> held_entry_;  // for an entry given whole
  std::optional<VocWalker> walker_;
  std::optional<Segment> held_;  // a step's segment, handed out behind its completion
};

}  // namespace velmext
