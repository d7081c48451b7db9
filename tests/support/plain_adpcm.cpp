/*
 * Decodes one code at a time with plain arithmetic on two running values, the last sample and the
 * step. The codec picks how a byte splits into codes and how the step grows; each code then moves
 * the sample, adapts the step for the next code and yields one output byte.
 */
#include "plain_adpcm.hpp"

#include <cstdlib>

namespace velmext::testing {

namespace {

struct Rule {
  unsigned codes_per_byte;
  unsigned up;
  int cap;
};

// Codec 1, 2, 3: 4-bit, 2.6-bit, 2-bit.
Rule rule_of(std::uint8_t codec) {
  if (codec == 1) return {2, 5, 8};
  if (codec == 2) return {3, 3, 16};
  return {4, 1, 32};
}

// The sign and magnitude of code k of `byte`, most significant bits first.
void code_at(std::uint8_t codec, unsigned byte, unsigned k, unsigned& sign, unsigned& magnitude) {
  if (codec == 1) {
    const unsigned nibble = (byte >> (4 - 4 * k)) & 15U;
    sign = nibble >> 3;
    magnitude = nibble & 7U;
  } else if (codec == 3) {
    const unsigned bits = (byte >> (6 - 2 * k)) & 3U;
    sign = bits >> 1;
    magnitude = bits & 1U;
  } else {
    // The third code has a single magnitude bit, so it never reaches 3, the magnitude that doubles
    // the step.
    const unsigned shift[3] = {5, 2, 0};
    const unsigned sign_bit[3] = {7, 4, 1};
    sign = (byte >> sign_bit[k]) & 1U;
    magnitude = (byte >> shift[k]) & (k == 2 ? 1U : 3U);
  }
}

}  // namespace

unsigned plain_codes_per_byte(std::uint8_t codec) { return rule_of(codec).codes_per_byte; }

std::string plain_adpcm_codes(std::uint8_t codec, std::string_view bytes, PlainAdpcmState& state) {
  const Rule rule = rule_of(codec);
  int& r = state.sample;
  int& a = state.step;
  std::string samples;
  for (const char byte : bytes) {
    for (unsigned k = 0; k < rule.codes_per_byte; ++k) {
      unsigned sign = 0;
      unsigned m = 0;
      code_at(codec, static_cast<unsigned char>(byte), k, sign, m);
      const int h = a / 2;
      // From sample 128 and step 1, codec 1 byte 0x7F holds codes 7 and 15: the first adds 7,
      // giving 135 and step 2; the second subtracts 2 * 7 + 1 = 15, giving 120 and step 4.
      const int d = static_cast<int>(m) * a + h;
      r = sign != 0 ? (r - d < 0 ? 0 : r - d) : (r + d > 255 ? 255 : r + d);
      if (m == 0) {
        a = h > 1 ? h : 1;
      } else if (m >= rule.up && a < rule.cap) {
        // Doubling from a power of two lands exactly on the cap.
        a *= 2;
      }
      if (r < 0 || r > 255 || a < 1 || a > rule.cap) std::abort();
      samples += static_cast<char>(r);
    }
  }
  return samples;
}

std::string plain_adpcm_stream(std::uint8_t codec, std::string_view stream) {
  if (stream.empty()) return {};
  PlainAdpcmState state{static_cast<unsigned char>(stream[0]), 1};
  return std::string(stream.substr(0, 1)) + plain_adpcm_codes(codec, stream.substr(1), state);
}

}  // namespace velmext::testing
