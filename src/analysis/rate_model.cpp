#include "analysis/rate_model.hpp"

#include <algorithm>
#include <cmath>

namespace velmext::analysis {

namespace {

double clamped(double v, double limit) { return std::clamp(v, -limit, limit); }

}  // namespace

RateInputs rate_model_inputs(const RateFeatures& f, double lower_rate, double rule_log_odds,
                             double speech_fit) {
  RateInputs in{};
  std::size_t i = 0;
  // The long-term spectrum, octaves from a quarter of the rate down: 7 inputs
  // in tens of dB.
  for (std::size_t j = 0; j < 7; ++j) in[i++] = f.has_spectrum ? f.octave_db[j] / 10 : 0;
  in[i++] = f.voiced_share;
  // Pitch in octaves from 100 Hz at the lower rate, and whether there is one.
  in[i++] = f.pitch > 0 ? std::log2(f.pitch * lower_rate / 100) : 0;
  in[i++] = f.pitch > 0 ? 1 : 0;
  // Syllables per second at the lower rate, in octaves from 5.
  in[i++] = f.syllables[0] > 0 || f.syllables[1] > 0 ? std::log2(std::max(f.syllables[0], 0.3) / 5) : 0;
  // The spectrum's change at 5 to 80 ms lags.
  for (std::size_t l = 0; l < change_lags; ++l) in[i++] = f.change.measured ? f.change.log_change[l] : 0;
  in[i++] = f.change.measured ? 1 : 0;
  in[i++] = clamped(rule_log_odds, 20) / 10;
  in[i++] = clamped(speech_fit, 60) / 20;
  return in;
}

double upper_rate_log_odds(const RateModel& model, const RateInputs& inputs) {
  double z = model.bias;
  for (std::size_t i = 0; i < rate_inputs; ++i) z += model.weight[i] * inputs[i];
  return std::isfinite(z) ? std::clamp(z, -30.0, 30.0) : 0.0;
}

// Fitted by bench/rate_model.py on every package of the development corpus
// (bench/voice_accuracy.sh reports how models fitted without a package fare
// on it). The inputs of the long-term spectrum and the rules' speech fit have
// no weight: across packages of recorded voices they misled as often as they
// helped.
double speech_likeness(double speech_fit) {
  // Half at -24: speech scores 0 to about -20, other sounds from about -12
  // down to -500 (most below -40).
  return 1 / (1 + std::exp(-(std::clamp(speech_fit, -60.0, 60.0) + 24) / 3));
}

const RateModels& built_in_rate_models() {
  static const RateModels models{
      {{
          RateModel{{{0, 0, 0, 0, 0, 0, 0, 0, -0.995533551, 1.53960502, -0.988098234, 1.36301872, 0.603055961,
                      -0.909077025, -1.69513755, -1.6972274, 3.2658756, 1.52784553, 0}},
                    0.341810192},
          RateModel{{{0, 0, 0, 0, 0, 0, 0, 0, -1.5643932, 2.36957041, -1.17653443, 2.24386507, -0.651374854,
                      -2.12893182, -2.20529587, -1.33370699, 6.64282574, 1.9633679, 0}},
                    -0.179031669},
      }},
      59.563987,
      1.5};
  return models;
}

}  // namespace velmext::analysis
