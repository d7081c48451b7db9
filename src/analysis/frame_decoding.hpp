// Turns sample bytes into mono values under an assumed layout: 8-bit samples
// are unsigned around 128, 16-bit ones signed little endian; the channels of a
// stereo frame are averaged.
#pragma once

#include <cstddef>
#include <span>

#include "analysis/layout.hpp"

namespace velmext::analysis {

// Frames first_frame .. first_frame + out.size() - 1, scaled to -1 .. 1; the
// caller keeps them inside samples.size() / frame_bytes(layout).
void decode_frames(std::span<const std::byte> samples, Layout layout, std::size_t first_frame,
                   std::span<float> out);

}  // namespace velmext::analysis
