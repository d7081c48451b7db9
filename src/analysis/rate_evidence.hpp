// Which rate of a layout's pair the samples fit, judged as speech.
#pragma once

#include <array>

#include "analysis/rate_features.hpp"

namespace velmext::analysis {

struct RateEvidence {
  // Natural-log weight of the lower and the upper rate; both 0 without evidence.
  std::array<double, 2> log_weight{};
  bool evidence = false;
  // How speech-like the sound is at the better rate: the natural-log score
  // summed over the counts (see rate_evidence.cpp), near 0 for ordinary
  // speech, -16 and below for sounds that are no speech.
  double speech_fit = 0;
};

// `lower_rate` as given to rate_features; the upper rate is twice as fast.
RateEvidence rate_evidence(const RateFeatures& features, double lower_rate);

}  // namespace velmext::analysis
