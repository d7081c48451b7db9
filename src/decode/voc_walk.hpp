// Turns a Creative Voice File's blocks into steps of sound, keeping the
// format in force from block to block. Used twice per entry: once to size
// the sound, once to hand out its segments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "decode/segment.hpp"
#include "decode/voc_blocks.hpp"
#include "decode/voc_codec.hpp"
#include "decode/voc_status.hpp"
#include "wave/wave_format.hpp"

namespace velmext {

struct VocStep {
  VocStatus fault = VocStatus::decoded;  // anything else ends the walk: the sound cannot be decoded
  bool states_format = false;            // a sound block, or silence ahead of any format
  WaveFormat format{};                   // what the segment's bytes are, as written
  std::uint16_t codec = 0;
  Segment segment{};  // size 0 when the block adds no sound
};

class VocWalker {
 public:
  VocWalker(std::span<const std::byte> entry, std::size_t first_block) : blocks_(entry, first_block) {}

  // The step of the next block that states a format or adds sound; blocks
  // that do neither (markers, text, repeats, unknown types) are passed over,
  // so a repeated part is there once.
  std::optional<VocStep> next();

 private:
  struct InForce {
    WaveFormat format;
    std::uint16_t codec;
    VocCodec decoding;
  };
  // What an extended block sets for the sound block behind it.
  struct Extended {
    std::uint32_t rate;
    std::uint16_t channels;
    std::uint16_t codec;
  };

  std::optional<VocStep> step(const VocBlock& block);
  VocStep sound(std::span<const std::byte> samples, std::size_t offset, std::uint32_t rate,
                std::uint16_t channels, std::uint16_t codec, std::optional<std::uint16_t> stated_bits);
  std::optional<VocStep> silence(const VocBlock& block);
  VocStep samples_in_force(std::span<const std::byte> samples, std::size_t offset) const;

  VocBlockReader blocks_;
  std::optional<InForce> in_force_;
  std::optional<Extended> extended_;
  bool ended_ = false;
};

}  // namespace velmext
