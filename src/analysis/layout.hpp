// The byte layouts behind the seven sample formats: sample width and channel
// count. Formats of one layout differ only in their rate, which the bytes
// alone do not tell; the analysis judges the layout first and the rate after.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "wave/sample_format.hpp"

namespace velmext::analysis {

enum class Layout : std::uint8_t { eight_mono, eight_stereo, sixteen_mono, sixteen_stereo };
inline constexpr std::size_t layout_count = 4;
inline constexpr std::size_t option_count = sample_formats.size();

constexpr std::size_t index_of(Layout layout) { return static_cast<std::size_t>(layout); }
constexpr bool is_stereo(Layout layout) {
  return layout == Layout::eight_stereo || layout == Layout::sixteen_stereo;
}
constexpr bool is_sixteen_bit(Layout layout) {
  return layout == Layout::sixteen_mono || layout == Layout::sixteen_stereo;
}
constexpr std::size_t frame_bytes(Layout layout) {
  return (is_stereo(layout) ? 2U : 1U) * (is_sixteen_bit(layout) ? 2U : 1U);
}

constexpr Layout layout_of(const SampleFormat& format) {
  if (format.bits_per_sample == 16)
    return format.channels == 2 ? Layout::sixteen_stereo : Layout::sixteen_mono;
  return format.channels == 2 ? Layout::eight_stereo : Layout::eight_mono;
}

// The rows of one layout, slowest rate first; a layout has one or two.
struct LayoutRows {
  std::array<std::size_t, 2> option_index{};  // into sample_formats
  std::size_t count = 0;
};

constexpr LayoutRows rows_of(Layout layout) {
  LayoutRows rows;
  for (std::size_t i = 0; i < sample_formats.size(); ++i) {
    if (layout_of(sample_formats[i]) != layout) continue;
    if (rows.count == 1 && sample_formats[i].sample_rate < sample_formats[rows.option_index[0]].sample_rate) {
      rows.option_index[1] = rows.option_index[0];
      rows.option_index[0] = i;
    } else {
      rows.option_index[rows.count] = i;
    }
    ++rows.count;
  }
  return rows;
}

constexpr bool every_layout_has_one_or_two_rows() {
  std::size_t total = 0;
  for (std::size_t l = 0; l < layout_count; ++l) {
    std::size_t n = 0;
    for (const SampleFormat& f : sample_formats) n += layout_of(f) == static_cast<Layout>(l) ? 1U : 0U;
    if (n < 1 || n > 2) return false;
    total += n;
  }
  return total == sample_formats.size();
}
static_assert(every_layout_has_one_or_two_rows(), "the analysis judges one or two rates per layout");

}  // namespace velmext::analysis
