// Which byte layout (sample width, channel count) an entry's bytes have.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "analysis/layout.hpp"

namespace velmext::analysis {

// What the layout evidence is made of, for one sample width: the bytes read as
// a sequence of samples of that width (8-bit unsigned or 16-bit signed little
// endian), without deciding the channel count yet.
struct WidthStatistics {
  double roughness = 0;        // mean squared step over variance; see layout_evidence.cpp
  double off_centre = 0;       // how far samples sit from silence, 0 to 1
  double within_frame = 0;     // correlation of samples 2m and 2m+1
  double across_frames = 0;    // correlation of samples 2m+1 and 2m+2
  double same_channel = 0;     // correlation of samples n and n+2
  double far_across = 0;       // correlation of samples n and n+3
  double parity_contrast = 0;  // how steadily even and odd positions differ; see layout_evidence.cpp
  double power_ratio = 0;      // |ln| of the power of even over odd samples
  bool varies = false;
};

struct LayoutEvidence {
  // Natural-log weight of each layout, the best at 0; all 0 without evidence.
  std::array<double, layout_count> log_weight{};
  bool evidence = false;
  std::array<WidthStatistics, 2> width{};  // 8 bit, 16 bit
};

LayoutEvidence layout_evidence(std::span<const std::byte> samples);

}  // namespace velmext::analysis
