// Reads rate models for the benchmark from a text file: for each of the two
// pairs of rates (11025/22050 Hz first) the bias and then the weights, then
// the high and medium margins; numbers separated by white space. Written by
// bench/rate_model.py.
#pragma once

#include <fstream>
#include <optional>
#include <string>

#include "analysis/rate_model.hpp"

namespace velmext::bench {

inline std::optional<analysis::RateModels> load_rate_models(const std::string& path) {
  std::ifstream in(path);
  analysis::RateModels m;
  for (analysis::RateModel& p : m.pair) {
    in >> p.bias;
    for (double& w : p.weight) in >> w;
  }
  in >> m.high_margin >> m.medium_margin;
  if (!in) return std::nullopt;
  return m;
}

}  // namespace velmext::bench
