// Speech-like test signals made without external tools: a voiced source (a
// pulse train at the voice's pitch, softened like the glottis) through three
// formant resonators whose vowel changes every syllable, with syllables of
// rising and falling loudness and short pauses. Deterministic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmext::testing {

struct Voice {
  double seconds = 3;
  double pitch_hz = 120;  // at the start of each phrase; it falls about 15% over a phrase
  double syllables_per_second = 4.5;
  double formant_scale = 1;  // 1 for a man's formants, about 1.2 for a woman's
  double level = 0.5;        // peak amplitude, full scale 1
  unsigned seed = 1;
};

// Samples at `rate` Hz in -1 .. 1.
std::vector<double> synthetic_voice(const Voice& voice, double rate);

// A tone of `hz` at `rate` Hz for `seconds`, amplitude `level`.
std::vector<double> sine_tone(double hz, double seconds, double rate, double level);

// Encodings of samples in -1 .. 1 as sample bytes: 8-bit unsigned around 128
// or 16-bit signed little endian; a stereo entry interleaves `left` and `right`
// (which must be as long).
std::string encode_8bit(const std::vector<double>& mono);
std::string encode_16bit(const std::vector<double>& mono);
std::string encode_8bit_stereo(const std::vector<double>& left, const std::vector<double>& right);
std::string encode_16bit_stereo(const std::vector<double>& left, const std::vector<double>& right);

// A stereo partner for `mono`: the same sound later by `delay` samples and at
// `gain` times the level, as a voice placed off centre would be.
std::vector<double> delayed_copy(const std::vector<double>& mono, std::size_t delay, double gain);

}  // namespace velmext::testing
