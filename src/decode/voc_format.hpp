// The Creative Voice File format: its signature and header, the blocks
// behind them, the codecs a sound block names and the rates its time
// constants mean. Everything that reads such a file (the listing's probe,
// the decoder's walk) reads it through these. Pure: bytes in, values out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "decode/segment.hpp"
#include "decode/voc_bytes.hpp"

namespace velmext {

inline constexpr std::string_view voc_signature = "Creative Voice File";
inline constexpr std::size_t voc_signature_size = voc_signature.size();

// Whether `bytes` begin with the signature.
bool starts_with_voc_signature(std::span<const std::byte> bytes);

// Where the first block starts: the 16-bit offset behind the signature and
// its 0x1A byte. Nothing when the entry lacks either, or when the offset
// points back into the header's first 22 bytes or past the entry's end.
std::optional<std::size_t> voc_first_block(std::span<const std::byte> entry);
std::optional<std::size_t> voc_first_block(VocBytes& entry);

namespace voc_block {
inline constexpr std::uint8_t terminator = 0;
inline constexpr std::uint8_t sound = 1;
inline constexpr std::uint8_t continuation = 2;
inline constexpr std::uint8_t silence = 3;
inline constexpr std::uint8_t marker = 4;
inline constexpr std::uint8_t text = 5;
inline constexpr std::uint8_t repeat_start = 6;
inline constexpr std::uint8_t repeat_end = 7;
inline constexpr std::uint8_t extended = 8;
inline constexpr std::uint8_t new_sound = 9;
}  // namespace voc_block

// The most of a block's payload that any block's fields take.
inline constexpr std::size_t voc_longest_fields = 12;

struct VocBlock {
  std::uint8_t type = 0;
  std::size_t payload_offset = 0;  // within the entry
  std::size_t payload_size = 0;    // as much of it as the entry holds
  // The payload's first bytes, up to voc_longest_fields: valid until the
  // entry's bytes are read again.
  std::span<const std::byte> fields;
};

// Reads blocks one after another: a type byte and a 24-bit little-endian
// length, then the payload. Reading ends at the terminator (a lone type
// byte 0), at the entry's end, behind a block whose payload runs past the
// end (that block still comes, cut short), and at a block header that does
// not fit.
class VocBlockReader {
 public:
  VocBlockReader(VocBytes& entry, std::size_t first_block) : entry_(entry), at_(first_block) {}

  std::optional<VocBlock> next();
  // Whether reading ended because the bytes ran out inside a block or its
  // header, rather than at a terminator or at a block boundary.
  bool cut() const { return cut_; }

 private:
  VocBytes& entry_;
  std::size_t at_;
  bool ended_ = false;
  bool cut_ = false;
};

// The codec numbers sound blocks use.
namespace voc_codec {
inline constexpr std::uint16_t pcm8 = 0;    // unsigned 8 bit
inline constexpr std::uint16_t adpcm4 = 1;  // Creative ADPCM, 4 bits a sample
inline constexpr std::uint16_t adpcm3 = 2;  // Creative ADPCM, "2.6 bits" a sample
inline constexpr std::uint16_t adpcm2 = 3;  // Creative ADPCM, 2 bits a sample
inline constexpr std::uint16_t pcm16 = 4;   // signed 16 bit
inline constexpr std::uint16_t alaw = 6;
inline constexpr std::uint16_t ulaw = 7;
inline constexpr std::uint16_t adpcm16 = 0x200;  // Creative ADPCM of 16-bit sound
}  // namespace voc_codec

struct VocCodec {
  std::uint16_t number;
  std::string_view label;      // one word, for the listing's kind column
  std::string_view name;       // in words
  std::uint16_t stored_bits;   // per sample in the entry
  std::uint16_t written_bits;  // per sample in a decoded output
  // How stored samples become written ones; nothing when this tool leaves
  // the codec's entries as stored.
  std::optional<SegmentKind> decoding;
};

// The codec of that number; nothing for numbers no Creative format defines.
std::optional<VocCodec> find_voc_codec(std::uint16_t number);

// The codec's label, or "codecN" for a number the table lacks.
std::string voc_codec_label(std::uint16_t number);

// dividend / divisor, rounded to the nearest (halves up).
std::uint64_t voc_rounded_quotient(std::uint64_t dividend, std::uint64_t divisor);

// A classic (type 1, 3) block's time constant is 256 - 1,000,000 / rate:
// the rate, rounded, is 3,906 to 1,000,000 Hz.
std::uint32_t voc_classic_rate(std::uint8_t time_constant);

// An extended (type 8) block's is 65536 - 256,000,000 / (rate * channels).
std::uint32_t voc_extended_rate(std::uint16_t time_constant, std::uint16_t channels);

// What a sound block states about the samples behind its header. A type 1
// block takes rate, channels and codec from an extended block right ahead
// of it, else from its own time constant and codec byte (mono); a type 9
// block states them all and its sample width.
struct VocSoundHeader {
  std::uint32_t rate = 0;
  std::uint16_t channels = 0;
  std::uint16_t codec = 0;
  std::optional<std::uint16_t> stated_bits;  // type 9 only
  std::size_t samples_offset = 0;            // the payload behind the fields, within the entry
  std::size_t samples_size = 0;
};

// What an extended block states for the type 1 block behind it. Its mode
// byte is 0 for mono, 1 for stereo; any other mode is not a format.
struct VocExtended {
  std::uint32_t rate = 0;
  std::uint16_t channels = 0;
  std::uint16_t codec = 0;
  bool valid_mode = true;
};

// Nothing when the payload is too short for the block's fields.
std::optional<VocExtended> read_voc_extended(const VocBlock& block);

// For a type 1 or 9 block; nothing when the payload is too short for its
// fields. `ahead` is the extended block right ahead, if any, with a valid
// mode.
std::optional<VocSoundHeader> read_voc_sound_header(const VocBlock& block,
                                                    const std::optional<VocExtended>& ahead = {});

// The format a listing shows: as the first sound block states it, with the
// codec's stored width (8 for codecs the table lacks) or a type 9 block's own.
struct VocFormat {
  std::uint32_t sample_rate = 0;  // Hz, rounded
  std::uint16_t bits = 0;         // per sample as stored
  std::uint16_t channels = 0;
  std::uint16_t codec = 0;
  friend bool operator==(const VocFormat&, const VocFormat&) = default;
};

// The most the probe looks at: any first-block offset, and the blocks a
// sound block may follow.
inline constexpr std::size_t voc_probe_size = 65536 + 64;

// The format stated by the first sound block of the file whose first bytes
// (up to voc_probe_size) are `file`: a type 1 block, a type 8 block and the
// type 1 block behind it, or a type 9 block, behind any silence, marker,
// text or repeat blocks. Nothing when the header is damaged, an extended
// block's mode is neither mono nor stereo, or no sound block's fields lie
// inside `file`.
std::optional<VocFormat> probe_voc_format(std::span<const std::byte> file);

}  // namespace velmext
