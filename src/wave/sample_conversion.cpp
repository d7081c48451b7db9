/*
 * Converts PCM through floats in three steps: the bytes are unpacked and mixed to the target's
 * channel count, then resampled to its rate, then rounded to its width. Mixing comes first, so the
 * resampler already works on the target's channels. This exists only in a build with soxr; without
 * it, availability is false and a conversion gives no bytes.
 */
#include "wave/sample_conversion.hpp"

#include <algorithm>
#include <cmath>

#include "wave/little_endian.hpp"

#if VELMEXT_HAVE_SOXR
#include <soxr.h>
#endif

namespace velmext {

#if VELMEXT_HAVE_SOXR

namespace {

// One sample as a number from -1 to just under 1.
float sample_at(std::span<const std::byte> samples, std::size_t at, std::uint16_t bits) {
  const std::size_t width = bits / 8U;
  const std::uint32_t raw = little_endian::read(samples, at, width);
  // Unsigned bytes have their silence at 128: 0 gives -1, 128 gives 0 and 255 gives 127/128.
  if (width == 1) return (static_cast<float>(raw) - 128.0F) / 128.0F;
  // Sign-extend from the top bit of the width.
  const std::uint32_t shift = 32U - bits;
  // The sample's top bit moves to bit 31, so one divisor serves the wider widths alike: 16 bit
  // 0x8000 becomes 0x80000000, which is -1.
  const auto value = static_cast<std::int32_t>(raw << shift);
  return static_cast<float>(static_cast<double>(value) / 2147483648.0);
}

// Frames of the target's channel count, as floats.
std::vector<float> mixed_frames(std::span<const std::byte> samples, const WaveFormat& from,
                                std::uint16_t channels) {
  const std::size_t width = from.bits / 8U;
  const std::size_t frame = width * from.channels;
  // Whole division drops a partial last frame. The format needs at least one channel and 8 bits,
  // or this would divide by zero.
  const std::size_t frames = samples.size() / frame;
  std::vector<float> out(frames * channels);
  for (std::size_t f = 0; f < frames; ++f) {
    const std::size_t at = f * frame;
    if (channels == 1) {
      float sum = 0.0F;
      for (std::size_t c = 0; c < from.channels; ++c) sum += sample_at(samples, at + c * width, from.bits);
      out[f] = sum / static_cast<float>(from.channels);
    } else {
      for (std::size_t c = 0; c < channels; ++c) {
        // Caps the channel at the last one there is: mono gives channel 0 to both outputs, six
        // channels give 0 and 1.
        const std::size_t source = std::min<std::size_t>(c, from.channels - 1U);
        out[f * channels + c] = sample_at(samples, at + source * width, from.bits);
      }
    }
  }
  return out;
}

// A small generator of its own, so that every system dithers alike.
class Dither {
 public:
  // Triangular noise of one step either way: the sum of two uniform draws.
  float next() { return uniform() - uniform(); }

 private:
  // A xorshift step, which keeps a nonzero state nonzero. The top 24 bits fit a float exactly, so
  // the draw stays below 1.
  float uniform() {
    state_ ^= state_ << 13U;
    state_ ^= state_ >> 17U;
    state_ ^= state_ << 5U;
    return static_cast<float>(state_ >> 8U) / 16777216.0F;
  }
  std::uint32_t state_ = 0x9E3779B9U;
};

std::vector<std::byte> quantized(std::span<const float> values, std::uint16_t bits, bool dither) {
  std::vector<std::byte> out(values.size() * (bits / 8U));
  Dither noise;
  const float scale = bits == 8 ? 128.0F : 32768.0F;
  const float low = bits == 8 ? 0.0F : -32768.0F;
  const float high = bits == 8 ? 255.0F : 32767.0F;
  const float offset = bits == 8 ? 128.0F : 0.0F;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const float step = values[i] * scale + offset + (dither ? noise.next() : 0.0F);
    // Noise or resampling can push a value out of range, and the casts below need one that fits:
    // 1.0 at 8 bits gives 256 and is held at 255.
    const float value = std::clamp(std::nearbyint(step), low, high);
    if (bits == 8) {
      out[i] = static_cast<std::byte>(static_cast<std::uint8_t>(value));
    } else {
      little_endian::write_u16(out, i * 2, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
    }
  }
  return out;
}

}  // namespace

bool sample_conversion_available() { return true; }

namespace {

std::vector<float> resampled(const std::vector<float>& frames, std::uint16_t channels, double from,
                             double to) {
  if (from == to || frames.empty()) return frames;
  const std::size_t in_frames = frames.size() / channels;
  // Rounded to the nearest frame: from 44100 to 11025 Hz, 3 frames (0.75) give 1, while 1 frame
  // (0.25) gives none.
  const auto out_frames = static_cast<std::size_t>(std::llround(static_cast<double>(in_frames) * to / from));
  // Too few frames for one at the new rate; the resampler must not be given
  // an empty output.
  if (out_frames == 0) return {};
  std::vector<float> out(out_frames * channels);
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  std::size_t done = 0;
  const soxr_error_t error = soxr_oneshot(from, to, channels, frames.data(), in_frames, nullptr, out.data(),
                                          out_frames, &done, &io, &quality, nullptr);
  out.resize(error != nullptr ? 0 : done * channels);
  return out;
}

}  // namespace

std::vector<std::byte> convert_samples(std::span<const std::byte> samples, const WaveFormat& from,
                                       const WaveFormat& to) {
  const std::vector<float> frames = mixed_frames(samples, from, to.channels);
  const std::vector<float> values = resampled(frames, to.channels, from.rate, to.rate);
  // Targets of equal or greater width are only rounded, without noise.
  return quantized(values, to.bits, to.bits < from.bits);
}

#else

bool sample_conversion_available() { return false; }

std::vector<std::byte> convert_samples(std::span<const std::byte>, const WaveFormat&, const WaveFormat&) {
  return {};
}

#endif

}  // namespace velmext
