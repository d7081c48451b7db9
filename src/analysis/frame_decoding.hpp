// Turns sample bytes into mono values under an assumed layout: 8-bit samples
// are unsigned around 128, 16-bit ones signed little endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/layout.hpp"

namespace velmext::analysis {

// What a stereo frame gives: the mean of its channels, or one of them.
enum class Channel : std::uint8_t { mix, left, right };

// Frames first_frame .. first_frame + out.size() - 1, scaled to -1 .. 1; the
// caller keeps them inside samples.size() / frame_bytes(layout). Mono
// layouts ignore `channel`.
void decode_frames(std::span<const std::byte> samples, Layout layout, std::size_t first_frame,
                   std::span<float> out, Channel channel = Channel::mix);

}  // namespace velmext::analysis
