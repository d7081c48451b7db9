// A PCM sample format of any rate, channel count and width, and the sizes
// of a WAV file's data. Header-only, so that the pure decoder can use it.
#pragma once

#include <cstdint>

namespace velmext {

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

}  // namespace velmext
