#include "decode/creative_adpcm.hpp"

#include <algorithm>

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

// What a whole byte's codes do from each step on: their moves, and the step
// behind the last. The clamps depend on the sample, the rest does not, so
// the sample's chain of additions and the step's chain of lookups run side
// by side.
struct ByteMoves {
  std::array<std::int16_t, 4> moves;
  std::uint8_t next_shift;
};

template <AdpcmCodec codec>
using ByteTable = std::array<std::array<ByteMoves, 256>, Rules<codec>::cap_shift + 1>;

template <AdpcmCodec codec>
constexpr ByteTable<codec> byte_table() {
  constexpr ShiftTable next_shift = next_shifts<codec>();
  ByteTable<codec> table{};
  for (unsigned shift = 0; shift < table.size(); ++shift) {
    for (unsigned byte = 0; byte < 256; ++byte) {
      ByteMoves& entry = table[shift][byte];
      unsigned at = shift;
      for (unsigned k = 0; k < codes_per_byte(codec); ++k) {
        const Code code = Rules<codec>::code(byte, k);
        entry.moves[k] = static_cast<std::int16_t>(move_of<codec>(code, at));
        at = next_shift[at][code.magnitude];
      }
      entry.next_shift = static_cast<std::uint8_t>(at);
    }
  }
  return table;
}

int clamped(int sample) { return std::min(std::max(sample, 0), 255); }

template <AdpcmCodec codec>
void decode(std::span<const std::byte> bytes, std::uint64_t first_code, AdpcmState& state,
            std::span<std::byte> out) {
  using R = Rules<codec>;
  static constexpr ShiftTable next_shift = next_shifts<codec>();
  static constexpr ByteTable<codec> table = byte_table<codec>();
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
  for (; out.size() - i >= per_byte; ++at, i += per_byte) {
    const ByteMoves& moves = table[shift][std::to_integer<unsigned>(bytes[at])];
    for (unsigned c = 0; c < per_byte; ++c) {
      sample = clamped(sample + moves.moves[c]);
      out[i + c] = static_cast<std::byte>(sample);
    }
    shift = moves.next_shift;
  }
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
