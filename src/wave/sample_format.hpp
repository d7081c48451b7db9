// The seven sample formats a run can label its files with.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace velmext {

// One of "1" to "7"; no other value can be made.
class OptionCode {
 public:
  // The range check here, with the private constructor, is what lets index() and
  // sample_format_for() go without one.
  static constexpr std::optional<OptionCode> from_char(char c) {
    if (c < '1' || c > '7') return std::nullopt;
    return OptionCode(c);
  }
  constexpr char digit() const { return digit_; }
  // '1' gives 0 and '7' gives 6.
  constexpr std::size_t index() const { return static_cast<std::size_t>(digit_ - '1'); }
  friend constexpr bool operator==(OptionCode, OptionCode) = default;

 private:
  constexpr explicit OptionCode(char digit) : digit_(digit) {}
  char digit_;
};

struct SampleFormat {
  char option_code;
  std::uint16_t channels;
  std::uint32_t sample_rate;
  std::uint32_t byte_rate;
  std::uint16_t block_align;
  std::uint16_t bits_per_sample;
};

// Rows are picked by position, so they must stay in digit order. block_align is channels * bits /
// 8 and byte_rate is sample_rate * block_align: for '7', 2 * 16 / 8 = 4 and 5500 * 4 = 22000.
inline constexpr std::array<SampleFormat, 7> sample_formats{{
    {'1', 1, 11025, 11025, 1, 8},
    {'2', 2, 5500, 11000, 2, 8},
    {'3', 1, 5500, 11000, 2, 16},
    {'4', 1, 22050, 22050, 1, 8},
    {'5', 2, 11025, 22050, 2, 8},
    {'6', 1, 11025, 22050, 2, 16},
    {'7', 2, 5500, 22000, 4, 16},
}};

constexpr const SampleFormat& sample_format_for(OptionCode code) { return sample_formats[code.index()]; }

}  // namespace velmext
