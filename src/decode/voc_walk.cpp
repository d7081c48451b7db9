/*
 * Pulls blocks one at a time from the reader and turns each into at most one step: a run of
 * samples, a run of fill, or a fault. Control goes from next() to step(), which picks a handler by
 * block type. Two pieces of state carry over between blocks: the format in force, which
 * continuations and silences rely on, and the settings of an extended block, which wait for a
 * sound block. The first fault or the end of the blocks ends the walk for good.
 */
#include "decode/voc_walk.hpp"

namespace velmext {

namespace {

constexpr std::size_t sound_header_size = 2;       // time constant, codec
constexpr std::size_t new_sound_header_size = 12;  // rate, bits, channels, codec, 4 reserved
constexpr std::size_t silence_size = 3;            // stored length, time constant
constexpr std::size_t extended_size = 4;           // time constant, codec, mode

// Adding half the divisor rounds to the nearest: a time constant of 250 gives (1,000,000 + 3) / 6
// = 166,667, where plain division gives 166,666. The divisor must not be 0; both callers subtract
// from one more than their constant's largest value.
std::uint64_t rounded_quotient(std::uint64_t dividend, std::uint64_t divisor) {
  return (dividend + divisor / 2) / divisor;
}

// A sound or silence block's time constant is 256 - 1,000,000 / rate; at
// most 1,000,000, at least 3,906.
std::uint32_t classic_rate(std::uint8_t time_constant) {
  return static_cast<std::uint32_t>(rounded_quotient(1'000'000, 256U - time_constant));
}

// An extended block's is 65536 - 256,000,000 / (rate * channels).
std::uint32_t extended_rate(std::uint32_t time_constant, std::uint16_t channels) {
  // Example: constant 59,731 in stereo gives 256,000,000 / (5,805 * 2), which rounds to 22,050;
  // truncation would give 22,049.
  return static_cast<std::uint32_t>(
      rounded_quotient(256'000'000, std::uint64_t{65536U - time_constant} * channels));
}

bool writable(const WaveFormat& format) {
  return format.channels > 0 && format.rate > 0 && byte_rate_of(format) <= 0xFFFFFFFFU;
}

std::uint8_t u8(std::span<const std::byte> bytes, std::size_t at) {
  return std::to_integer<std::uint8_t>(bytes[at]);
}

VocStep fault(VocStatus status, std::uint16_t codec = 0) {
  VocStep step;
  step.fault = status;
  step.codec = codec;
  return step;
}

}  // namespace

std::optional<VocStep> VocWalker::next() {
  while (!ended_) {
    const std::optional<VocBlock> block = blocks_.next();
    if (!block) break;
    std::optional<VocStep> found = step(*block);
    if (!found) continue;
    // The fault itself is still returned once; calls after it return nothing.
    if (found->fault != VocStatus::decoded) ended_ = true;
    return found;
  }
  ended_ = true;
  return std::nullopt;
}

std::optional<VocStep> VocWalker::step(const VocBlock& block) {
  const std::span<const std::byte> payload = block.payload;
  switch (block.type) {
    case voc_block::sound: {
      if (payload.size() < sound_header_size) return std::nullopt;
      // An extended block ahead overrides this block's own time constant and codec.
      const Extended stated = extended_.value_or(Extended{classic_rate(u8(payload, 0)), 1, u8(payload, 1)});
      // The settings serve one sound block; left in place, they would override the next one's own
      // rate and codec too.
      extended_.reset();
      return sound(payload.subspan(sound_header_size), block.payload_offset + sound_header_size, stated.rate,
                   stated.channels, stated.codec, std::nullopt);
    }
    case voc_block::new_sound:
      // A block too short for its header is passed over, not treated as a fault, and the format in
      // force stays.
      if (payload.size() < new_sound_header_size) return std::nullopt;
      return sound(payload.subspan(new_sound_header_size), block.payload_offset + new_sound_header_size,
                   voc_le(payload, 0, 4), u8(payload, 5), static_cast<std::uint16_t>(voc_le(payload, 6, 2)),
                   u8(payload, 4));
    case voc_block::continuation:
      // Without a format there is nothing to read these samples by, and samples_in_force() would
      // dereference an empty optional.
      if (!in_force_) return std::nullopt;
      return samples_in_force(payload, block.payload_offset);
    case voc_block::silence:
      return silence(block);
    case voc_block::extended: {
      if (payload.size() < extended_size) return std::nullopt;
      const std::uint8_t mode = u8(payload, 3);
      if (mode > 1) return fault(VocStatus::bad_format, u8(payload, 2));
      const auto channels = static_cast<std::uint16_t>(mode + 1);
      extended_ = Extended{extended_rate(voc_le(payload, 0, 2), channels), channels, u8(payload, 2)};
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

VocStep VocWalker::sound(std::span<const std::byte> samples, std::size_t offset, std::uint32_t rate,
                         std::uint16_t channels, std::uint16_t codec,
                         std::optional<std::uint16_t> stated_bits) {
  // Both checks come before in_force_ changes, so a format that cannot be written never gets into
  // force.
  const std::optional<VocCodec> decoding = decodable_voc_codec(codec);
  if (!decoding) return fault(VocStatus::unsupported_codec, codec);
  const WaveFormat format{rate, channels, decoding->written_bits};
  // The stated width is held against the stored width, not the written one, since the block
  // describes its bytes as they lie in the entry.
  if ((stated_bits && *stated_bits != decoding->stored_bits) || !writable(format)) {
    return fault(VocStatus::bad_format, codec);
  }
  in_force_ = InForce{format, codec, *decoding};
  VocStep found = samples_in_force(samples, offset);
  // Set even when the block holds no samples, so a format is still reported.
  found.states_format = true;
  return found;
}

std::optional<VocStep> VocWalker::silence(const VocBlock& block) {
  if (block.payload.size() < silence_size) return std::nullopt;
  // The stored length is one less than the frame count: 0 means 1 frame, 65,535 means 65,536.
  const std::uint64_t frames = std::uint64_t{voc_le(block.payload, 0, 2)} + 1;
  // Must be taken before in_force_ is filled in below. Once a format is in force, the block's own
  // time constant is ignored.
  const bool states_format = !in_force_;
  // Silence ahead of any sound block is 8-bit mono at its own rate.
  if (states_format)
    in_force_ = InForce{{classic_rate(u8(block.payload, 2)), 1, 8}, 0, *decodable_voc_codec(0)};
  VocStep found;
  found.states_format = states_format;
  found.format = in_force_->format;
  found.codec = in_force_->codec;
  found.segment.kind = SegmentKind::fill;
  // Silence is the midpoint of the range: 0x80 for unsigned 8-bit samples, 0 for signed wider
  // ones.
  found.segment.fill = found.format.bits == 8 ? std::byte{0x80} : std::byte{0};
  found.segment.size = frames * block_align_of(found.format);
  return found;
}

// Samples in the format in force. A 16-bit block's odd last byte is half a
// sample and is left out; a continuation does not complete it.
VocStep VocWalker::samples_in_force(std::span<const std::byte> samples, std::size_t offset) const {
  // Callers make sure a format is in force: sound() sets it just before, step() checks it for
  // continuations.
  const InForce& current = *in_force_;
  const std::size_t sample_bytes = current.decoding.stored_bits / 8U;
  const std::uint64_t whole = samples.size() - samples.size() % sample_bytes;
  VocStep found;
  found.format = current.format;
  found.codec = current.codec;
  found.segment.kind = current.decoding.kind;
  found.segment.offset = offset;
  // The size counts bytes as written, not as stored: 101 stored bytes become 202 going from 8 to
  // 16 bits, but 100 when both widths are 16.
  found.segment.size = whole * current.decoding.written_bits / current.decoding.stored_bits;
  return found;
}

}  // namespace velmext
