// Reads rate models for the benchmark from a text file written by
// bench/rate_model.py: the word "inputs", their number, their names and the
// hash of the list (hexadecimal), which must be the analysis's own; the
// high and medium margins, the spread and the least log-odds; then the
// trees fitted on every voice for each of the two pairs of rates
// (11025/22050 Hz first); then the number of halves and, pair by pair, the
// trees of each half. Each ensemble is its bias and number of trees, and
// for each tree its number of nodes and the nodes as input, value, below,
// above (children counted within the tree); numbers separated by white
// space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "analysis/rate_model.hpp"

namespace velmext::bench {

inline bool read_ensemble(std::istream& in, analysis::RateModel& p) {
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
        return false;
      n.input = static_cast<std::int16_t>(input);
      n.below = start + below;
      n.above = start + above;
      p.nodes.push_back(n);
    }
  }
  return static_cast<bool>(in);
}

// The models, or an error message: a file whose inputs differ from the
// analysis's in name or order is refused.
struct LoadedModels {
  std::optional<analysis::RateModels> models;
  std::string error;
};

inline LoadedModels load_rate_models(const std::string& path) {
  std::ifstream in(path);
  analysis::RateModels m;
  std::string word, hash;
  std::size_t count = 0;
  in >> word >> count;
  if (!in || word != "inputs" || count > 1000) return {std::nullopt, "no list of inputs"};
  m.input_names.resize(count);
  for (std::string& name : m.input_names) in >> name;
  in >> hash;
  if (!in) return {std::nullopt, "no list of inputs"};
  char* end = nullptr;
  m.input_hash = std::strtoull(hash.c_str(), &end, 16);
  if (hash.empty() || *end != '\0') return {std::nullopt, "no hash of its inputs"};
  if (m.input_names != analysis::rate_input_names())
    return {std::nullopt, "its inputs differ from the analysis's in name or order"};
  if (m.input_hash != analysis::input_list_hash(m.input_names))
    return {std::nullopt, "the hash of its inputs does not match their names"};
  in >> m.high_margin >> m.medium_margin >> m.spread >> m.least_log_odds;
  for (analysis::RatePairModel& p : m.pair)
    if (!read_ensemble(in, p.whole)) return {std::nullopt, "damaged trees"};
  std::size_t halves = 0;
  in >> halves;
  for (analysis::RatePairModel& p : m.pair) {
    p.halves.resize(halves);
    for (analysis::RateModel& half : p.halves)
      if (!read_ensemble(in, half)) return {std::nullopt, "damaged trees"};
  }
  if (!in) return {std::nullopt, "damaged trees"};
  return {m, {}};
}

}  // namespace velmext::bench
