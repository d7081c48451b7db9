#include "analysis/rate_model.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmext::analysis {

namespace {

double clamped(double v, double limit) { return std::clamp(v, -limit, limit); }

// The built-in trees, fitted by bench/rate_model.py on every voice of the
// development corpus (bench/voice_accuracy.sh reports how trees fitted
// without a voice fare on it). Each table lists the bias, then per tree its
// nodes as (input, value, below, above) with child indices within the tree.
struct TreeTable {
  double bias;
  const double* rows;  // 4 numbers a node
  std::size_t node_count;
  const std::uint32_t* tree_sizes;
  std::size_t tree_count;
};

#include "analysis/rate_trees.inc"

RateModel model_of(const TreeTable& t) {
  RateModel m;
  m.bias = t.bias;
  m.nodes.reserve(t.node_count);
  std::uint32_t start = 0;
  for (std::size_t tree = 0; tree < t.tree_count; ++tree) {
    m.roots.push_back(start);
    for (std::uint32_t k = 0; k < t.tree_sizes[tree]; ++k) {
      const double* r = t.rows + 4 * (start + k);
      RateTreeNode node;
      node.input = static_cast<std::int16_t>(r[0]);
      node.value = r[1];
      node.below = start + static_cast<std::uint32_t>(r[2]);
      node.above = start + static_cast<std::uint32_t>(r[3]);
      m.nodes.push_back(node);
    }
    start += t.tree_sizes[tree];
  }
  return m;
}

}  // namespace

namespace {

// An input's name: a format with up to two numbers (band, lag), spelled out
// only when the names are listed.
struct InputName {
  const char* format;
  int first = 0, second = 0;
};

// Every input in order, as put(name, value): the one place that says what
// each input is, for the values and for their names alike.
template <class Put>
void each_input(const RateFeatures& f, double lower_rate, double rule_log_odds, double speech_fit,
                Put&& put) {
  // The long-term spectrum, octaves from a quarter of the rate down: 7 inputs
  // in tens of dB.
  for (int j = 0; j < 7; ++j)
    put(InputName{"octave_db_%d", j}, f.has_spectrum ? f.octave_db[static_cast<std::size_t>(j)] / 10 : 0);
  put(InputName{"voiced_share"}, f.voiced_share);
  // Pitch in octaves from 100 Hz at the lower rate, and whether there is one.
  put(InputName{"pitch_octaves"}, f.pitch > 0 ? std::log2(f.pitch * lower_rate / 100) : 0);
  put(InputName{"has_pitch"}, f.pitch > 0 ? 1 : 0);
  // Syllables per second at the lower rate, in octaves from 5.
  put(InputName{"syllable_rate"},
      f.syllables[0] > 0 || f.syllables[1] > 0 ? std::log2(std::max(f.syllables[0], 0.3) / 5) : 0);
  // The spectrum's change at 5 to 80 ms lags.
  for (std::size_t l = 0; l < change_lags; ++l)
    put(InputName{"change_%dms", 5 << l}, f.change.measured ? f.change.log_change[l] : 0);
  put(InputName{"change_measured"}, f.change.measured ? 1 : 0);
  put(InputName{"rule_log_odds"}, clamped(rule_log_odds, 20) / 10);
  put(InputName{"speech_fit"}, clamped(speech_fit, 60) / 20);
  // The long-term spectrum in third octaves, in tens of dB: where the voice's
  // formants and its fricatives' energy lie.
  for (std::size_t j = 0; j < third_octave_bands; ++j)
    put(InputName{"third_octave_db_%d", static_cast<int>(j)}, f.has_spectrum ? f.third_octave_db[j] / 10 : 0);
  // The hiss spectrum's top bands and its brightness.
  for (std::size_t j = 0; j < hiss_bands; ++j)
    put(InputName{"hiss_db_%d", static_cast<int>(j)}, f.has_hiss ? f.hiss_db[j] / 10 : 0);
  put(InputName{"hiss_brightness"}, f.has_hiss ? f.hiss_brightness : 0);
  // The change of each octave band alone, at each lag.
  for (std::size_t l = 0; l < change_lags; ++l)
    for (std::size_t b = 0; b < change_bands; ++b)
      put(InputName{"band_%d_change_%dms", static_cast<int>(b), 5 << l},
          f.change.measured ? f.change.band_log_change[l][b] : 0);
}

}  // namespace

RateInputs rate_model_inputs(const RateFeatures& f, double lower_rate, double rule_log_odds,
                             double speech_fit) {
  RateInputs in{};
  std::size_t i = 0;
  each_input(f, lower_rate, rule_log_odds, speech_fit, [&](const InputName&, double v) { in.at(i++) = v; });
  return in;
}

const std::vector<std::string>& rate_input_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    each_input(RateFeatures{}, 11025, 0, 0, [&](const InputName& name, double) {
      std::array<char, 64> text{};
      std::snprintf(text.data(), text.size(), name.format, name.first, name.second);
      list.emplace_back(text.data());
    });
    return list;
  }();
  return names;
}

std::uint64_t input_list_hash(std::span<const std::string> names) {
  // FNV-1a over the names, each followed by a newline.
  std::uint64_t h = 0xcbf29ce484222325;
  auto add = [&](unsigned char c) { h = (h ^ c) * 0x100000001b3; };
  for (const std::string& name : names) {
    for (const char c : name) add(static_cast<unsigned char>(c));
    add('\n');
  }
  return h;
}

double upper_rate_log_odds(const RateModel& model, const RateInputs& inputs) {
  double z = model.bias;
  for (const std::uint32_t root : model.roots) {
    std::uint32_t at = root;
    while (model.nodes[at].input >= 0) {
      const RateTreeNode& n = model.nodes[at];
      at = inputs[static_cast<std::size_t>(n.input)] <= n.value ? n.below : n.above;
    }
    z += model.nodes[at].value;
  }
  return std::isfinite(z) ? std::clamp(z, -30.0, 30.0) : 0.0;
}

UpperRateOdds upper_rate_odds(const RatePairModel& pair, const RateModels& tuning, const RateInputs& inputs) {
  const double z = upper_rate_log_odds(pair.whole, inputs);
  if (pair.halves.empty()) return {z, z};
  // The halves' standard deviation, in one pass (Welford's).
  double n = 0, mean = 0, squares = 0;
  for (const RateModel& half : pair.halves) {
    const double v = upper_rate_log_odds(half, inputs);
    n += 1;
    const double step = v - mean;
    mean += step / n;
    squares += step * (v - mean);
  }
  const double deviation = std::sqrt(squares / n);
  const double size = std::max(tuning.least_log_odds * std::abs(z), std::abs(z) - tuning.spread * deviation);
  return {z, std::copysign(size, z)};
}

double speech_likeness(double speech_fit) {
  // Half at -24: speech scores 0 to about -20, other sounds from about -12
  // down to -500 (most below -40).
  return 1 / (1 + std::exp(-(std::clamp(speech_fit, -60.0, 60.0) + 24) / 3));
}

const RateModels& built_in_rate_models() {
  static const RateModels models = [] {
    RateModels m;
    m.pair[0].whole = model_of(eleven_twentytwo_trees);
    m.pair[1].whole = model_of(five_eleven_trees);
    for (const TreeTable& t : eleven_twentytwo_halves) m.pair[0].halves.push_back(model_of(t));
    for (const TreeTable& t : five_eleven_halves) m.pair[1].halves.push_back(model_of(t));
    m.input_names.assign(std::begin(built_in_input_names), std::end(built_in_input_names));
    m.input_hash = built_in_input_hash;
    m.spread = built_in_spread;
    m.least_log_odds = built_in_least_log_odds;
    m.high_margin = built_in_high_margin;
    m.medium_margin = built_in_medium_margin;
    return m;
  }();
  return models;
}

}  // namespace velmext::analysis
