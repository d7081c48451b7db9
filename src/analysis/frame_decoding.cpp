/*
 * Picks one loop per layout and channel choice before touching any sample, and each loop steps a
 * whole frame at a time through one of two helpers that turn a single sample into a float.
 */
#include "analysis/frame_decoding.hpp"

namespace velmext::analysis {

namespace {

// Subtracting as int keeps values below 128 negative: 0 gives -1, 128 gives 0, 255 gives 127/128.
float unsigned8(std::byte b) { return static_cast<float>(std::to_integer<int>(b) - 128) * (1.0F / 128); }

float signed16(const std::byte* p) {
  // Joined unsigned, then reinterpreted as signed: bytes 00 80 make 0x8000, which gives -1.
  const auto word =
      static_cast<std::uint16_t>(std::to_integer<unsigned>(p[0]) | std::to_integer<unsigned>(p[1]) << 8U);
  return static_cast<float>(static_cast<std::int16_t>(word)) * (1.0F / 32768);
}

}  // namespace

void decode_frames(std::span<const std::byte> samples, Layout layout, std::size_t first_frame,
                   std::span<float> out, Channel channel) {
  const std::byte* p = samples.data() + first_frame * frame_bytes(layout);
  const std::size_t n = out.size();
  // Counts samples, not bytes, so the 16-bit stereo loop doubles it; mix does not use it.
  const std::size_t one = channel == Channel::right ? 1 : 0;
  switch (layout) {
    case Layout::eight_mono:
      for (std::size_t i = 0; i < n; ++i) out[i] = unsigned8(p[i]);
      break;
    case Layout::eight_stereo:
      if (channel == Channel::mix) {
        for (std::size_t i = 0; i < n; ++i) out[i] = 0.5F * (unsigned8(p[2 * i]) + unsigned8(p[2 * i + 1]));
      } else {
        for (std::size_t i = 0; i < n; ++i) out[i] = unsigned8(p[2 * i + one]);
      }
      break;
    case Layout::sixteen_mono:
      for (std::size_t i = 0; i < n; ++i) out[i] = signed16(p + 2 * i);
      break;
    case Layout::sixteen_stereo:
      if (channel == Channel::mix) {
        for (std::size_t i = 0; i < n; ++i) out[i] = 0.5F * (signed16(p + 4 * i) + signed16(p + 4 * i + 2));
      } else {
        for (std::size_t i = 0; i < n; ++i) out[i] = signed16(p + 4 * i + 2 * one);
      }
      break;
  }
}

}  // namespace velmext::analysis
