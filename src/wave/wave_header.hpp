// The 44-byte RIFF WAVE header written ahead of every entry's samples.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "wave/sample_format.hpp"

namespace velmext {

inline constexpr std::size_t wave_header_size = 44;
using WaveHeader = std::array<std::byte, wave_header_size>;

// The header of a raw entry: the row's fields, and a RIFF size that counts
// the data as it is, without a pad byte.
WaveHeader build_wave_header(OptionCode option_code, std::uint32_t data_size);

// Any PCM format, as a decoded sound states it.
struct WaveFormat {
  std::uint32_t rate = 0;
  std::uint16_t channels = 0;
  std::uint16_t bits = 0;  // 8 (unsigned) or 16 (signed)
  friend constexpr bool operator==(const WaveFormat&, const WaveFormat&) = default;
};

constexpr std::uint32_t block_align_of(const WaveFormat& format) {
  return std::uint32_t{format.channels} * (format.bits / 8U);
}
constexpr std::uint64_t byte_rate_of(const WaveFormat& format) {
  return std::uint64_t{format.rate} * block_align_of(format);
}

// A RIFF chunk of odd size is followed by one pad byte that its size does
// not count; the RIFF size does count it.
constexpr std::uint32_t wave_pad_size(std::uint64_t data_size) { return data_size % 2 == 0 ? 0U : 1U; }

// The largest data size whose RIFF size, pad byte included, fits 32 bits.
inline constexpr std::uint64_t max_wave_data_size = 0xFFFFFFFFU - 36U - 1U;

// The header of a decoded sound: the RIFF size counts the pad byte, which the
// caller writes behind an odd data size. The byte rate must fit 32 bits.
WaveHeader build_wave_header(const WaveFormat& format, std::uint32_t data_size);

}  // namespace velmext
