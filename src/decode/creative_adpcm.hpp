// Creative's ADPCM as the Sound Blaster's own decoder plays it: 4, 2.6 or 2
// bits a sample, 8-bit unsigned samples out. The state is the last sample r
// (0 to 255) and a step A, a power of two; each code is a sign and a
// magnitude m, read from a byte's most significant bits first. With
// h = A / 2 and d = m * A + h, r moves by d (down for the sign, up without
// it) and stops at 0 and 255; then A halves (at least 1) when m is 0, and
// doubles up to the codec's cap when m reaches the codec's "up" value.
// Pure: bytes in, samples out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace velmext {

enum class AdpcmCodec : std::uint8_t {
  bits4,    // two codes a byte: sign in bit 3 of each nibble, m in bits 2-0; up at m >= 5, A up to 8
  bits2_6,  // three codes a byte: (bit 7, bits 6-5), (bit 4, bits 3-2), (bit 1, bit 0); up at m == 3,
            // A up to 16
  bits2,    // four codes a byte, two bits each: sign high, m low; up at m == 1, A up to 32
};

constexpr unsigned codes_per_byte(AdpcmCodec codec) {
  switch (codec) {
    case AdpcmCodec::bits4:
      return 2;
    case AdpcmCodec::bits2_6:
      return 3;
    case AdpcmCodec::bits2:
      return 4;
  }
  return 1;
}

struct AdpcmState {
  std::uint8_t sample = 0x80;   // r
  std::uint8_t step_shift = 0;  // A = 1 << step_shift

  // A block's first data byte is a reference: it is the first sample, and A
  // starts again at 1.
  void restart(std::uint8_t reference) {
    sample = reference;
    step_shift = 0;
  }
};

// Decodes the codes [first_code, first_code + out.size()) of `bytes`,
// codes_per_byte(codec) a byte, from `state` on, one sample for each into
// `out`, and leaves `state` behind the last. The codes must lie within
// `bytes`.
void decode_adpcm(AdpcmCodec codec, std::span<const std::byte> bytes, std::uint64_t first_code,
                  AdpcmState& state, std::span<std::byte> out);

}  // namespace velmext
