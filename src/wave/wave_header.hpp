// The 44-byte RIFF WAVE header written ahead of every entry's samples.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "wave/sample_format.hpp"
#include "wave/wave_format.hpp"

namespace velmext {

inline constexpr std::size_t wave_header_size = 44;
using WaveHeader = std::array<std::byte, wave_header_size>;

// The header of a raw entry: the row's fields, and a RIFF size that counts
// the data as it is, without a pad byte.
WaveHeader build_wave_header(OptionCode option_code, std::uint32_t data_size);

// The header of a decoded sound: the RIFF size counts the pad byte, which the
// caller writes behind an odd data size. The byte rate must fit 32 bits.
WaveHeader build_wave_header(const WaveFormat& format, std::uint32_t data_size);

}  // namespace velmext
