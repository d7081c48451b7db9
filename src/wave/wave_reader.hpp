// The RIFF WAVE files the tool packs: where their samples lie and in which
// format, read chunk by chunk through the caller's reads, so that a file is
// never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "wave/sample_format.hpp"
#include "wave/wave_format.hpp"

namespace velmext {

// "RIFF", a size and "WAVE": the first bytes of every RIFF WAVE file.
inline constexpr std::size_t wave_signature_size = 12;
bool starts_like_wave(std::span<const std::byte> first_bytes);

// Fills `out` from `offset` of the file; bytes past its end read as zero.
// May throw the caller's failure.
using ReadAt = std::function<void(std::uint64_t offset, std::span<std::byte> out)>;

enum class WaveFault : std::uint8_t {
  none,
  no_format_chunk,  // no "fmt " chunk, or one too short to hold a format
  no_data_chunk,
  not_pcm,         // a compressed or floating-point format tag
  unusual_width,   // PCM of a width other than 8, 16, 24 or 32 bits, or no channels or rate
  data_cut_short,  // the file ends before the data chunk's size
};

struct WaveLayout {
  WaveFault fault = WaveFault::none;
  WaveFormat format;                // channels, rate and bits of the "fmt " chunk
  std::uint64_t data_offset = 0;    // the first sample byte
  std::uint64_t data_size = 0;      // what the data chunk holds, a partial last frame included
  std::uint64_t declared_size = 0;  // the data chunk's own size, for the cut-short message
};

// Walks the chunks of a file of `file_size` bytes that starts like a WAV,
// in any order, until both the format and the data are found. A missing
// pad byte behind an odd last chunk ends the walk like the file's end.
WaveLayout read_wave_layout(const ReadAt& read, std::uint64_t file_size);

// What a fault says about the file, as in "has no data chunk".
std::string fault_text(const WaveLayout& layout);

// "16 bit stereo, 44100 Hz", "8 bit mono, 22050 Hz", "16 bit 6 channels, 48000 Hz".
std::string format_text(const WaveFormat& format);

// The one of the seven formats that `format` is, if any.
std::optional<OptionCode> option_of_format(const WaveFormat& format);
WaveFormat format_of_option(OptionCode code);

}  // namespace velmext
