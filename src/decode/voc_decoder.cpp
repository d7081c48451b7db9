#include "decode/voc_decoder.hpp"

#include "wave/little_endian.hpp"

namespace velmext {

namespace {

constexpr std::size_t silence_fields_size = 3;  // stored length, time constant

bool writable(const WaveFormat& format) {
  return format.channels > 0 && format.rate > 0 && byte_rate_of(format) <= 0xFFFFFFFFU;
}

VocStep fault(VocStatus status, std::uint16_t codec = 0) {
  VocStep step;
  step.fault = status;
  step.codec = codec;
  return step;
}

}  // namespace

std::string_view voc_status_name(VocStatus status) {
  switch (status) {
    case VocStatus::decoded:
      return "decoded";
    case VocStatus::damaged_header:
      return "damaged header";
    case VocStatus::no_sound:
      return "no sound";
    case VocStatus::unsupported_codec:
      return "unsupported codec";
    case VocStatus::bad_format:
      return "bad format";
    case VocStatus::too_long:
      return "too long for a WAV file";
  }
  return "unknown";
}

std::optional<VocStep> VocWalker::next() {
  while (!ended_) {
    const std::optional<VocBlock> block = blocks_.next();
    if (!block) break;
    std::optional<VocStep> found = step(*block);
    if (!found) continue;
    if (found->fault != VocStatus::decoded) ended_ = true;
    return found;
  }
  ended_ = true;
  return std::nullopt;
}

std::optional<VocStep> VocWalker::step(const VocBlock& block) {
  switch (block.type) {
    case voc_block::sound: {
      const std::optional<VocSoundHeader> header = read_voc_sound_header(block, extended_);
      if (!header) return std::nullopt;
      // An extended block applies to one type 1 block.
      extended_.reset();
      return sound(*header);
    }
    case voc_block::new_sound: {
      const std::optional<VocSoundHeader> header = read_voc_sound_header(block);
      if (!header) return std::nullopt;
      return sound(*header);
    }
    case voc_block::continuation:
      if (!in_force_) return std::nullopt;
      return samples_in_force(block.payload, block.payload_offset);
    case voc_block::silence:
      return silence(block);
    case voc_block::extended: {
      const std::optional<VocExtended> extended = read_voc_extended(block);
      if (!extended) return std::nullopt;
      if (!extended->valid_mode) return fault(VocStatus::bad_format, extended->codec);
      extended_ = extended;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

VocStep VocWalker::sound(const VocSoundHeader& header) {
  const std::optional<VocCodec> codec = find_voc_codec(header.codec);
  if (!codec || !codec->decoding) return fault(VocStatus::unsupported_codec, header.codec);
  const WaveFormat format{header.rate, header.channels, codec->written_bits};
  if ((header.stated_bits && *header.stated_bits != codec->stored_bits) || !writable(format)) {
    return fault(VocStatus::bad_format, header.codec);
  }
  in_force_ = InForce{format, *codec};
  VocStep found = samples_in_force(header.samples, header.samples_offset);
  found.states_format = true;
  return found;
}

std::optional<VocStep> VocWalker::silence(const VocBlock& block) {
  if (block.payload.size() < silence_fields_size) return std::nullopt;
  const std::uint64_t frames = std::uint64_t{little_endian::read_u16(block.payload, 0)} + 1;
  const bool states_format = !in_force_;
  // Silence ahead of any sound block is 8-bit mono at its own rate.
  if (states_format) {
    const auto time_constant = std::to_integer<std::uint8_t>(block.payload[2]);
    in_force_ = InForce{{voc_classic_rate(time_constant), 1, 8}, *find_voc_codec(voc_codec::pcm8)};
  }
  VocStep found;
  found.states_format = states_format;
  found.format = in_force_->format;
  found.codec = in_force_->codec.number;
  found.segment.kind = SegmentKind::fill;
  found.segment.fill = found.format.bits == 8 ? std::byte{0x80} : std::byte{0};
  found.segment.size = frames * block_align_of(found.format);
  return found;
}

// Samples in the format in force. A 16-bit block's odd last byte is half a
// sample and is left out; a continuation does not complete it.
VocStep VocWalker::samples_in_force(std::span<const std::byte> samples, std::size_t offset) const {
  const VocCodec& codec = in_force_->codec;
  const std::size_t sample_bytes = codec.stored_bits / 8U;
  const std::uint64_t whole = samples.size() - samples.size() % sample_bytes;
  VocStep found;
  found.format = in_force_->format;
  found.codec = codec.number;
  found.segment.kind = *codec.decoding;
  found.segment.offset = offset;
  found.segment.size = whole * codec.written_bits / codec.stored_bits;
  return found;
}

VocSummary summarize_voc(std::span<const std::byte> entry) {
  VocSummary summary;
  const std::optional<std::size_t> first_block = voc_first_block(entry);
  if (!first_block) return summary;
  VocWalker walker(entry, *first_block);
  bool stated = false;
  while (const std::optional<VocStep> step = walker.next()) {
    if (step->fault != VocStatus::decoded) {
      summary.status = step->fault;
      summary.codec = step->codec;
      return summary;
    }
    if (step->states_format && !stated) {
      stated = true;
      summary.format = step->format;
      summary.codec = step->codec;
    }
    const std::uint64_t size = step->segment.size;
    if (size == 0) continue;
    if (step->format != summary.format) summary.mixed = true;
    if (size > max_wave_data_size - summary.data_size) {
      summary.status = VocStatus::too_long;
      return summary;
    }
    summary.data_size += size;
    summary.seconds += static_cast<double>(size) / static_cast<double>(byte_rate_of(step->format));
  }
  summary.status = stated ? VocStatus::decoded : VocStatus::no_sound;
  if (stated) summary.first_block = *first_block;
  return summary;
}

VocSegments::VocSegments(std::span<const std::byte> entry, const VocSummary& summary) {
  if (summary.status == VocStatus::decoded) walker_.emplace(entry, summary.first_block);
}

std::optional<Segment> VocSegments::next() {
  while (walker_) {
    const std::optional<VocStep> step = walker_->next();
    if (!step) break;
    if (step->segment.size > 0) return step->segment;
  }
  walker_.reset();
  return std::nullopt;
}

}  // namespace velmext
