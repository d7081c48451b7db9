// PCM samples converted from one format into another: the rate through
// libsoxr's high-quality resampler, channels mixed down or doubled, and the
// width narrowed with dither. Pure: samples in, samples out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "wave/wave_format.hpp"

namespace velmext {

// Whether this build has the resampler; without it nothing is converted.
bool sample_conversion_available();

// The samples `from` (interleaved, little-endian; 8 bits unsigned, wider
// signed; a partial last frame dropped) in the format `to` (8 or 16 bits,
// one or two channels). Stereo becomes mono as the mean of all channels,
// mono becomes stereo as both channels alike, more channels become stereo
// as their first two. Narrower samples get triangular dither of one step,
// from a fixed seed, so that the same input always gives the same bytes.
// Needs sample_conversion_available().
std::vector<std::byte> convert_samples(std::span<const std::byte> samples, const WaveFormat& from,
                                       const WaveFormat& to);

}  // namespace velmext
