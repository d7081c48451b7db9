/*
 * Walks the blocks of a voice file entry and turns them into steps that carry a format and
 * segments of output. Summarizing takes two walks: one up to the first sound block, to learn the
 * format that silence ahead of it takes, and one that adds up sizes and stops at the first fault.
 * The segment iterator then walks again from the summary's first block and first sound, so that it
 * meets the same steps and sizes. A fault found by the walker ends its walk for good.
 */
#include "decode/voc_decoder.hpp"

#include "wave/little_endian.hpp"

namespace velmext {

namespace {

constexpr std::size_t silence_fields_size = 3;  // stored length, time constant

// Zero channels or a zero rate must not get through: summarize_voc divides by the byte rate.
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
    case VocStatus::silence_too_long:
      return "silence too long";
  }
  return "unknown";
}

// Blocks without a step are skipped in the loop rather than reported, so an empty result means the
// end. A fault is returned once, and later calls give nothing.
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
      // A sound block too short for its fields is passed over before the reset, so the extended
      // block stays for the next type 1 block.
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
      // Without a format in force there is no stream to continue, and the block is passed over.
      if (!in_force_) return std::nullopt;
      return samples_in_force(block.payload_size, block.payload_offset);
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
  // A codec can be in the table and still have no decoding; it is refused just like an unknown
  // number.
  if (!codec || !codec->decoding) return fault(VocStatus::unsupported_codec, header.codec);
  const WaveFormat format{header.rate, header.channels, codec->written_bits};
  // The card plays ADPCM in mono only.
  const bool playable = !is_adpcm(*codec->decoding) || header.channels == 1;
  // Only a type 9 block states its bits, and they are compared with the stored width, not the
  // written one: A-law must state 8, although it comes out as 16.
  if ((header.stated_bits && *header.stated_bits != codec->stored_bits) || !writable(format) || !playable) {
    return fault(VocStatus::bad_format, header.codec);
  }
  // Set only after the checks, because samples_in_force reads the format and the codec's decoding
  // without testing them.
  in_force_ = VocSoundFormat{format, *codec};
  // A new stream: a new reference byte, no half sample to complete.
  reference_due_ = true;
  half_sample_.reset();
  VocStep found = samples_in_force(header.samples_size, header.samples_offset);
  found.states_format = true;
  found.sound_block = true;
  return found;
}

std::optional<VocStep> VocWalker::silence(const VocBlock& block) {
  if (block.fields.size() < silence_fields_size) return std::nullopt;
  // The stored length is one less than the frames meant: 0 is one frame, 65535 is 65536.
  const std::uint64_t stated_frames = std::uint64_t{little_endian::read_u16(block.fields, 0)} + 1;
  const std::uint32_t own_rate = voc_classic_rate(std::to_integer<std::uint8_t>(block.fields[2]));
  VocStep found;
  // Borrowing first_sound_ does not put it in force, so a continuation ahead of the first sound
  // block is still passed over.
  const std::optional<VocSoundFormat>& written_as = in_force_ ? in_force_ : first_sound_;
  if (written_as) {
    // Ahead of the first sound block, silence takes its format.
    found.states_format = !in_force_;
    found.format = written_as->format;
    found.codec = written_as->codec.number;
  } else {
    // Silence without a sound block to take a format from: 8-bit mono at its
    // own rate, in force for continuations behind it.
    in_force_ = VocSoundFormat{{own_rate, 1, 8}, *find_voc_codec(voc_codec::pcm8)};
    found.states_format = true;
    found.format = in_force_->format;
    found.codec = voc_codec::pcm8;
  }
  // Frames at the rate written, lasting as long as the block's own rate says.
  const std::uint64_t frames = voc_rounded_quotient(stated_frames * found.format.rate, own_rate);
  // No sample can be completed across silence.
  half_sample_.reset();
  found.segment.kind = SegmentKind::fill;
  // The midpoint is 0x80 for unsigned 8-bit samples and 0 for signed 16-bit ones.
  found.segment.fill = found.format.bits == 8 ? std::byte{0x80} : std::byte{0};
  found.segment.size = frames * block_align_of(found.format);
  return found;
}

// Samples in the format in force, going on with the stream.
VocStep VocWalker::samples_in_force(std::size_t size, std::size_t offset) {
  const VocCodec& codec = in_force_->codec;
  const SegmentKind kind = *codec.decoding;
  VocStep found;
  found.format = in_force_->format;
  found.codec = codec.number;
  found.segment.kind = kind;
  if (is_adpcm(kind)) {
    const std::uint64_t codes = codes_per_byte(adpcm_codec_of(kind));
    found.segment.offset = offset;
    // An empty block leaves the reference byte due, so the first continuation with data supplies
    // it.
    if (size == 0) return found;
    found.segment.reference = reference_due_;
    // At two codes a byte, 11 bytes give 1 + 10 * 2 = 21 samples with a reference byte and 22
    // without; each sample is one output byte.
    found.segment.size = reference_due_ ? 1 + (size - 1) * codes : size * codes;
    reference_due_ = false;
    return found;
  }
  if (codec.stored_bits == 16) {
    // If 5 bytes at 100 leave byte 104 over, a continuation of 5 bytes at 120 joins 104 with 120
    // and goes on with 4 bytes from 121. An empty continuation keeps the half waiting.
    if (half_sample_ && size > 0) {
      found.completion = {SegmentKind::split_sample, std::byte{0}, false, *half_sample_, 2, offset};
      half_sample_.reset();
      --size;
      ++offset;
    }
    // An odd last byte is half a sample, whole when a continuation follows.
    if (size % 2 != 0) half_sample_ = offset + size - 1;
  }
  // ADPCM must have returned by here: its stored bits are below 8 and would make this divisor 0.
  const std::size_t sample_bytes = codec.stored_bits / 8U;
  const std::uint64_t whole = size - size % sample_bytes;
  found.segment.offset = offset;
  // 100 bytes of A-law become 100 * 16 / 8 = 200 bytes.
  found.segment.size = whole * codec.written_bits / codec.stored_bits;
  return found;
}

namespace {

// The format of the first sound block, for the silence ahead of it: the
// walk up to that block, without it.
std::optional<VocSoundFormat> first_sound_of(VocBytes& entry, std::size_t first_block) {
  VocWalker walker(entry, first_block);
  while (const std::optional<VocStep> step = walker.next()) {
    if (step->fault != VocStatus::decoded) return std::nullopt;
    // The lookup cannot come back empty, since the walker faults on a sound block whose codec is
    // not in the table.
    if (step->sound_block) return VocSoundFormat{step->format, *find_voc_codec(step->codec)};
  }
  return std::nullopt;
}

}  // namespace

VocSummary summarize_voc(std::span<const std::byte> entry) {
  VocSpan bytes(entry);
  return summarize_voc(bytes);
}

VocSummary summarize_voc(VocBytes& entry) {
  VocSummary summary;
  const std::optional<std::size_t> first_block = voc_first_block(entry);
  // The summary starts out as damaged_header, so it is returned as it stands.
  if (!first_block) return summary;
  const std::optional<VocSoundFormat> first_sound = first_sound_of(entry, *first_block);
  VocWalker walker(entry, *first_block, first_sound);
  bool stated = false;
  std::uint64_t silence_size = 0;
  while (const std::optional<VocStep> step = walker.next()) {
    if (step->fault != VocStatus::decoded) {
      summary.status = step->fault;
      summary.codec = step->codec;
      return summary;
    }
    // Must come before the comparison for `mixed`, which needs the first stated format. Later
    // formats do not replace it.
    if (step->states_format && !stated) {
      stated = true;
      summary.format = step->format;
      summary.codec = step->codec;
    }
    const std::uint64_t size = step->size();
    // A block without data does not make the sound mixed, even if it states another format.
    if (size == 0) continue;
    if (step->format != summary.format) summary.mixed = true;
    if (step->segment.kind == SegmentKind::fill) {
      silence_size += size;
      if (silence_size > max_silence_size) {
        summary.status = VocStatus::silence_too_long;
        return summary;
      }
    }
    // Comparing with the room left avoids an overflowing sum; data_size never exceeds the maximum,
    // so the subtraction cannot wrap.
    if (size > max_wave_data_size - summary.data_size) {
      summary.status = VocStatus::too_long;
      return summary;
    }
    summary.data_size += size;
    summary.seconds += static_cast<double>(size) / static_cast<double>(byte_rate_of(step->format));
  }
  summary.status = stated ? VocStatus::decoded : VocStatus::no_sound;
  summary.cut = walker.cut();
  if (stated) {
    summary.first_block = *first_block;
    summary.first_sound = first_sound;
  }
  return summary;
}

VocSegments::VocSegments(VocBytes& entry, const VocSummary& summary) {
  // Without a walker, next() gives nothing. The walker needs the same first_sound as the summary's
  // walk, or silence ahead of the sound would get another size.
  if (summary.status == VocStatus::decoded) walker_.emplace(entry, summary.first_block, summary.first_sound);
}

VocSegments::VocSegments(std::span<const std::byte> entry, const VocSummary& summary) : held_entry_(entry) {
  if (summary.status == VocStatus::decoded)
    walker_.emplace(*held_entry_, summary.first_block, summary.first_sound);
}

// A step can hold two segments, and the completed sample goes first: its first byte lies in an
// earlier block. The step's own segment waits in held_ for the next call.
std::optional<Segment> VocSegments::next() {
  if (held_) {
    const Segment segment = *held_;
    held_.reset();
    return segment;
  }
  while (walker_) {
    const std::optional<VocStep> step = walker_->next();
    if (!step) break;
    if (step->completion.size > 0) {
      if (step->segment.size > 0) held_ = step->segment;
      return step->completion;
    }
    if (step->segment.size > 0) return step->segment;
  }
  walker_.reset();
  return std::nullopt;
}

}  // namespace velmext
