// Creative ADPCM decoded code by code, straight from the rules and apart
// from the tool's tables: the reference the decoder is checked against by
// the tests and the fuzzers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmext::testing {

// The state between codes: the last sample r and the step A.
struct PlainAdpcmState {
  int sample = 0x80;
  int step = 1;
};

// Codes a byte for codec 1, 2, 3 (4-bit, 2.6-bit, 2-bit).
unsigned plain_codes_per_byte(std::uint8_t codec);

// The samples of every code of `bytes` from `state` on, which is left
// behind the last. Aborts when the state leaves 0..255 or 1..the cap.
std::string plain_adpcm_codes(std::uint8_t codec, std::string_view bytes, PlainAdpcmState& state);

// A block's stream: its first byte the reference, the first sample, with
// the step 1; the rest codes.
std::string plain_adpcm_stream(std::uint8_t codec, std::string_view stream);

}  // namespace velmext::testing
