#include "decode/creative_adpcm.hpp"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmext {

namespace {

struct Code {
  unsigned sign;
  unsigned magnitude;
};

template <AdpcmCodec codec>
struct Rules;

template <>
struct Rules<AdpcmCodec::bits4> {
  static constexpr unsigned up = 5;
  static constexpr unsigned cap_shift = 3;  // A up to 8
  static constexpr Code code(unsigned byte, unsigned k) {
    const unsigned nibble = k == 0 ? byte >> 4 : byte & 15U;
    return {nibble >> 3, nibble & 7U};
  }
};

template <>
struct Rules<AdpcmCodec::bits2_6> {
  static constexpr unsigned up = 3;
  static constexpr unsigned cap_shift = 4;  // A up to 16
  static constexpr Code code(unsigned byte, unsigned k) {
    switch (k) {
      case 0:
        return {byte >> 7, (byte >> 5) & 3U};
      case 1:
        return {(byte >> 4) & 1U, (byte >> 2) & 3U};
      default:  // a magnitude of one bit, which never reaches "up"
        return {(byte >> 1) & 1U, byte & 1U};
    }
  }
};

template <>
struct Rules<AdpcmCodec::bits2> {
  static constexpr unsigned up = 1;
  static constexpr unsigned cap_shift = 5;  // A up to 32
  static constexpr Code code(unsigned byte, unsigned k) {
    const unsigned bits = (byte >> (6 - 2 * k)) & 3U;
    return {bits >> 1, bits & 1U};
  }
};

constexpr int clamped(int sample) { return std::min(std::max(sample, 0), 255); }

constexpr unsigned largest_magnitude = 7;
using ShiftTable = std::array<std::array<std::uint8_t, largest_magnitude + 1>, 6>;

// The step after a code of magnitude m, for each step: halved (at least 1)
// at m == 0, doubled up to the cap from "up" on.
template <AdpcmCodec codec>
constexpr ShiftTable next_shifts() {
  using R = Rules<codec>;
  ShiftTable table{};
  for (unsigned shift = 0; shift < table.size(); ++shift) {
    for (unsigned m = 0; m <= largest_magnitude; ++m) {
      unsigned next = shift;
      if (m == 0) {
        next = shift > 0 ? shift - 1 : 0;
      } else if (m >= R::up && shift < R::cap_shift) {
        next = shift + 1;
      }
      table[shift][m] = static_cast<std::uint8_t>(next);
    }
  }
  return table;
}

// What one code does to the state: the signed move of the sample, and the
// step after it.
template <AdpcmCodec codec>
constexpr int move_of(Code code, unsigned shift) {
  const int step = 1 << shift;
  const int d = static_cast<int>(code.magnitude) * step + (step >> 1);
  return code.sign != 0 ? -d : d;
}

// What a whole byte's codes do to the sample from each step on. Moving by d
// and stopping at 0 and 255 maps x to min(max(x + d, 0), 255), and such
// maps compose to min(max(x + D, L), H): after code k the sample is that
// with the k-th D, L and H. So the chain from byte to byte is an addition
// and two clamps whatever the codes, and a byte's samples are worked out
// from the sample before it side by side (the moves depend on the step
// alone, and the step's chain runs apart). Four lanes each (those past the
// byte's codes 0), for vector units.
struct alignas(32) ByteMoves {
  std::array<std::int16_t, 4> add;
  std::array<std::int16_t, 4> low;
  std::array<std::int16_t, 4> high;

  // The sample after code k, from the sample ahead of the byte.
  int after(int sample, unsigned k) const {
    return std::min<int>(std::max<int>(sample + add[k], low[k]), high[k]);
  }
};

// Flat, indexed by the step's shift times 256 plus the byte.
template <AdpcmCodec codec>
using ByteTable = std::array<ByteMoves, (Rules<codec>::cap_shift + 1) * 256>;

// A byte's step after its codes from each step on, one 8-bit field for each
// shift s at bit 8 s holding 8 times the next shift: the step's chain from
// byte to byte is a shift and a mask.
using StepTable = std::array<std::uint64_t, 256>;

constexpr unsigned field_bits = 8;

template <AdpcmCodec codec>
constexpr ByteTable<codec> byte_table() {
  constexpr ShiftTable next_shift = next_shifts<codec>();
  ByteTable<codec> table{};
  for (unsigned shift = 0; shift <= Rules<codec>::cap_shift; ++shift) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      ByteMoves& entry = table[shift * 256 + byte];
      unsigned at = shift;
      int add = 0;
      int low = 0;
      int high = 255;
      for (unsigned k = 0; k < codes_per_byte(codec); ++k) {
        const Code code = Rules<codec>::code(byte, k);
        const int d = move_of<codec>(code, at);
        add += d;
        low = clamped(low + d);
        high = clamped(high + d);
        entry.add[k] = static_cast<std::int16_t>(add);
        entry.low[k] = static_cast<std::int16_t>(low);
        entry.high[k] = static_cast<std::int16_t>(high);
        at = next_shift[at][code.magnitude];
      }
    }
  }
  return table;
}

template <AdpcmCodec codec>
constexpr StepTable step_table() {
  constexpr ShiftTable next_shift = next_shifts<codec>();
  StepTable table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (unsigned shift = 0; shift <= Rules<codec>::cap_shift; ++shift) {
      unsigned at = shift;
      for (unsigned k = 0; k < codes_per_byte(codec); ++k)
        at = next_shift[at][Rules<codec>::code(byte, k).magnitude];
      table[byte] |= std::uint64_t{at * field_bits} << (shift * field_bits);
    }
  }
  return table;
}

template <AdpcmCodec codec>
void decode(std::span<const std::byte> bytes, std::uint64_t first_code, AdpcmState& state,
            std::span<std::byte> out) {
  using R = Rules<codec>;
  static constexpr ShiftTable next_shift = next_shifts<codec>();
  static constexpr ByteTable<codec> table = byte_table<codec>();
  static constexpr StepTable steps = step_table<codec>();
  constexpr unsigned per_byte = codes_per_byte(codec);
  int sample = state.sample;
  unsigned shift = std::min<unsigned>(state.step_shift, R::cap_shift);
  auto at = static_cast<std::size_t>(first_code / per_byte);
  auto k = static_cast<unsigned>(first_code % per_byte);
  std::size_t i = 0;
  // One code at a time: the rest of a byte begun before, and the start of
  // one that `out` ends inside.
  const auto single_codes = [&](unsigned until) {
    const auto byte = std::to_integer<unsigned>(bytes[at]);
    for (; k < until; ++k, ++i) {
      const Code code = R::code(byte, k);
      sample = clamped(sample + move_of<codec>(code, shift));
      shift = next_shift[shift][code.magnitude];
      out[i] = static_cast<std::byte>(sample);
    }
  };
  if (k > 0 && !out.empty()) {
    single_codes(static_cast<unsigned>(std::min<std::size_t>(per_byte, k + out.size())));
    if (k < per_byte) {
      state = {static_cast<std::uint8_t>(sample), static_cast<std::uint8_t>(shift)};
      return;
    }
    k = 0;
    ++at;
  }
  // The shift as 8 times itself, the form the step table keeps.
  unsigned field = shift * field_bits;
#if defined(__SSE2__)
  // Four samples at a time in 16-bit lanes, stored as four bytes: the
  // lanes past the byte's codes are overwritten by the next byte's.
  for (; out.size() - i >= 4; ++at, i += per_byte) {
    const auto byte = std::to_integer<unsigned>(bytes[at]);
    const ByteMoves& moves = table[field * (256 / field_bits) + byte];
    const auto lanes = [](const std::array<std::int16_t, 4>& a) {
      return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a.data()));
    };
    __m128i v = _mm_set1_epi16(static_cast<std::int16_t>(sample));
    v = _mm_min_epi16(_mm_max_epi16(_mm_add_epi16(v, lanes(moves.add)), lanes(moves.low)), lanes(moves.high));
    const int four = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
    std::memcpy(out.data() + i, &four, 4);
    sample = moves.after(sample, per_byte - 1);
    field = static_cast<unsigned>(steps[byte] >> field) & 0xFFU;
  }
#endif
  for (; out.size() - i >= per_byte; ++at, i += per_byte) {
    const auto byte = std::to_integer<unsigned>(bytes[at]);
    const ByteMoves& moves = table[field * (256 / field_bits) + byte];
    for (unsigned c = 0; c + 1 < per_byte; ++c) out[i + c] = static_cast<std::byte>(moves.after(sample, c));
    sample = moves.after(sample, per_byte - 1);
    out[i + per_byte - 1] = static_cast<std::byte>(sample);
    field = static_cast<unsigned>(steps[byte] >> field) & 0xFFU;
  }
  shift = field / field_bits;
  if (i < out.size()) single_codes(static_cast<unsigned>(out.size() - i));
  state = {static_cast<std::uint8_t>(sample), static_cast<std::uint8_t>(shift)};
}

}  // namespace

void decode_adpcm(AdpcmCodec codec, std::span<const std::byte> bytes, std::uint64_t first_code,
                  AdpcmState& state, std::span<std::byte> out) {
  switch (codec) {
    case AdpcmCodec::bits4:
      decode<AdpcmCodec::bits4>(bytes, first_code, state, out);
      return;
    case AdpcmCodec::bits2_6:
      decode<AdpcmCodec::bits2_6>(bytes, first_code, state, out);
      return;
    case AdpcmCodec::bits2:
      decode<AdpcmCodec::bits2>(bytes, first_code, state, out);
      return;
  }
}

}  // namespace velmext
