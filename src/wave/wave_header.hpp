// The 44-byte RIFF WAVE header written ahead of every entry's samples.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "wave/sample_format.hpp"

namespace velmext {

inline constexpr std::size_t wave_header_size = 44;
using WaveHeader = std::array<std::byte, wave_header_size>;

WaveHeader build_wave_header(OptionCode option_code, std::uint32_t data_size);

}  // namespace velmext
