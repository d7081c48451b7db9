/*
 * Finds the format and the samples of a WAV file by going from chunk header to chunk header
 * through the caller's read, without reading the samples themselves. What a chunk claims to hold
 * is limited to what the file has left, and a problem is kept as one fault in the layout, which
 * fault_text puts into words. The last functions translate between formats and the tool's option
 * codes.
 */
#include "wave/wave_reader.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "wave/little_endian.hpp"

namespace velmext {

namespace {

constexpr std::size_t chunk_header_size = 8;
constexpr std::uint64_t first_chunk = wave_signature_size;
constexpr std::uint16_t pcm_tag = 1;
constexpr std::uint16_t extensible_tag = 0xFFFE;
// Tag, channels, rate, byte rate, block align, bits.
constexpr std::uint32_t plain_format_size = 16;
// With the extension: its size, valid bits, channel mask, then the
// sub-format whose first two bytes are the format tag.
constexpr std::uint32_t extensible_format_size = 26;

bool tag_is(std::span<const std::byte> bytes, std::size_t at, std::string_view tag) {
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (bytes[at + i] != static_cast<std::byte>(tag[i])) return false;
  }
  return true;
}

bool usual_width(std::uint16_t bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// The format chunk's fields, or the fault they show.
// A format chunk that the file's end cuts short holds no format.
WaveFault read_format(const ReadAt& read, std::uint64_t offset, std::uint64_t size, WaveFormat& format) {
  if (size < plain_format_size) return WaveFault::no_format_chunk;
  std::array<std::byte, extensible_format_size> bytes{};
  // The caller has cut size to what the file holds, and at most 26 bytes are fetched; with a plain
  // chunk of 16 the rest of the array stays zero.
  read(offset, std::span(bytes).first(std::min<std::size_t>(size, bytes.size())));
  std::uint16_t tag = little_endian::read_u16(bytes, 0);
  // An extensible chunk keeps its real tag at byte 24. One too short for that keeps 0xFFFE and is
  // refused as not PCM below.
  if (tag == extensible_tag && size >= extensible_format_size) tag = little_endian::read_u16(bytes, 24);
  format.channels = little_endian::read_u16(bytes, 2);
  format.rate = little_endian::read_u32(bytes, 4);
  format.bits = little_endian::read_u16(bytes, 14);
  // The fields are set before the faults are decided, since fault_text prints them.
  if (tag != pcm_tag) return WaveFault::not_pcm;
  if (!usual_width(format.bits) || format.channels == 0 || format.rate == 0) return WaveFault::unusual_width;
  return WaveFault::none;
}

}  // namespace

bool starts_like_wave(std::span<const std::byte> first_bytes) {
  return first_bytes.size() >= wave_signature_size && tag_is(first_bytes, 0, "RIFF") &&
         tag_is(first_bytes, 8, "WAVE");
}

WaveLayout read_wave_layout(const ReadAt& read, std::uint64_t file_size) {
  WaveLayout layout;
  bool have_format = false;
  bool have_data = false;
  WaveFault format_fault = WaveFault::no_format_chunk;
  std::uint64_t at = first_chunk;
  // Goes on only while a whole chunk header fits, so body cannot pass the file's end and the
  // subtractions below cannot wrap.
  while (at + chunk_header_size <= file_size && !(have_format && have_data)) {
    std::array<std::byte, chunk_header_size> header{};
    read(at, header);
    const std::uint32_t size = little_endian::read_u32(header, 4);
    const std::uint64_t body = at + chunk_header_size;
    if (tag_is(header, 0, "fmt ") && !have_format) {
      // Set even if the format turns out faulty: only the first chunk of each kind counts.
      have_format = true;
      format_fault = read_format(read, body, std::min<std::uint64_t>(size, file_size - body), layout.format);
    } else if (tag_is(header, 0, "data") && !have_data) {
      have_data = true;
      layout.data_offset = body;
      layout.declared_size = size;
      layout.data_size = std::min<std::uint64_t>(size, file_size - body);
    }
    // An odd body is followed by a pad byte: a 16-byte chunk at 12 leads to 36, and a 5-byte one
    // there has its body at 44 and leads to 50. An empty chunk still moves on by 8, so the walk
    // ends.
    at = body + size + (size % 2);
  }
  // A format fault hides a missing data chunk, and either hides a cut one. With no format chunk,
  // format_fault still has its first value.
  if (!have_format || format_fault != WaveFault::none) {
    layout.fault = format_fault;
  } else if (!have_data) {
    layout.fault = WaveFault::no_data_chunk;
  } else if (layout.data_size < layout.declared_size) {
    layout.fault = WaveFault::data_cut_short;
  }
  return layout;
}

std::string fault_text(const WaveLayout& layout) {
  switch (layout.fault) {
    case WaveFault::none:
      return {};
    case WaveFault::no_format_chunk:
      return "has no format chunk";
    case WaveFault::no_data_chunk:
      return "has no data chunk";
    case WaveFault::not_pcm:
      return "is not PCM";
    case WaveFault::unusual_width:
      return "is PCM of " + std::to_string(layout.format.bits) + " bits, " +
             std::to_string(layout.format.channels) + " channels, " + std::to_string(layout.format.rate) +
             " Hz, which the tool does not read";
    case WaveFault::data_cut_short:
      return "has a data chunk cut short: " + std::to_string(layout.data_size) + " of its " +
             std::to_string(layout.declared_size) + " bytes";
  }
  return {};
}

std::string format_text(const WaveFormat& format) {
  std::string text = std::to_string(format.bits) + " bit ";
  if (format.channels == 1) {
    text += "mono";
  } else if (format.channels == 2) {
    text += "stereo";
  } else {
    text += std::to_string(format.channels) + " channels";
  }
  return text + ", " + std::to_string(format.rate) + " Hz";
}

std::optional<OptionCode> option_of_format(const WaveFormat& format) {
  for (const SampleFormat& row : sample_formats) {
    if (row.channels == format.channels && row.sample_rate == format.rate &&
        row.bits_per_sample == format.bits)
      return OptionCode::from_char(row.option_code);
  }
  return std::nullopt;
}

WaveFormat format_of_option(OptionCode code) {
  const SampleFormat& row = sample_format_for(code);
  // Given by position, so the order must stay that of WaveFormat: rate, channels, bits.
  return {row.sample_rate, row.channels, row.bits_per_sample};
}

}  // namespace velmext
