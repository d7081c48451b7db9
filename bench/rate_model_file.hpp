// Reads rate models for the benchmark from a text file written by
// bench/rate_model.py: the high and medium margins; then for each of the two
// pairs of rates (11025/22050 Hz first) the bias and the number of trees,
// and for each tree its number of nodes and the nodes as input, value,
// below, above (children counted within the tree); numbers separated by
// white space.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "analysis/rate_model.hpp"

namespace velmext::bench {

inline std::optional<analysis::RateModels> load_rate_models(const std::string& path) {
  std::ifstream in(path);
  analysis::RateModels m;
  in >> m.high_margin >> m.medium_margin;
  for (analysis::RateModel& p : m.pair) {
    std::size_t trees = 0;
    in >> p.bias >> trees;
    for (std::size_t t = 0; in && t < trees; ++t) {
      std::uint32_t count = 0;
      in >> count;
      const auto start = static_cast<std::uint32_t>(p.nodes.size());
      p.roots.push_back(start);
      for (std::uint32_t k = 0; in && k < count; ++k) {
        int input = 0;
        std::uint32_t below = 0, above = 0;
        analysis::RateTreeNode n;
        in >> input >> n.value >> below >> above;
        if (input >= static_cast<int>(analysis::rate_inputs) ||
            (input >= 0 && (below >= count || above >= count)))
          return std::nullopt;
        n.input = static_cast<std::int16_t>(input);
        n.below = start + below;
        n.above = start + above;
        p.nodes.push_back(n);
      }
    }
  }
  if (!in) return std::nullopt;
  return m;
}

}  // namespace velmext::bench
