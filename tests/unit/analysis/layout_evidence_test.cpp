#include "analysis/layout_evidence.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "synthetic_voice.hpp"

namespace velmext::analysis {
namespace {

using velmext::testing::Voice;

Layout best_layout(const std::string& bytes) {
  const LayoutEvidence e = layout_evidence(std::as_bytes(std::span(bytes.data(), bytes.size())));
  return static_cast<Layout>(std::max_element(e.log_weight.begin(), e.log_weight.end()) -
                             e.log_weight.begin());
}

// White noise in -1 .. 1 from `seed`. Deterministic.
std::vector<double> white_noise(std::size_t n, std::uint32_t seed) {
  std::vector<double> out(n);
  for (double& v : out) {
    seed = seed * 1664525U + 1013904223U;
    v = static_cast<double>(seed >> 8U) / static_cast<double>(1U << 24U) * 2 - 1;
  }
  return out;
}

// Hiss rising towards the top of the band: white noise less the sample
// before, as first-order noise-shaped dither leaves it.
std::vector<double> shaped_hiss(std::size_t n, double level) {
  const std::vector<double> white = white_noise(n, 12345);
  std::vector<double> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = level * (white[i] - (i > 0 ? white[i - 1] : 0));
  return out;
}

// Hiss near the top of the band: white noise averaged over 16 samples, then
// every other sample negated, which moves it from the bottom of the band to
// the top.
std::vector<double> top_band_hiss(std::size_t n, double level) {
  constexpr std::size_t span = 16;
  const std::vector<double> white = white_noise(n, 54321);
  std::vector<double> out(n);
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    sum += white[i] - (i >= span ? white[i - span] : 0);
    out[i] = level * (i % 2 == 0 ? sum : -sum) / static_cast<double>(span);
  }
  return out;
}

struct MonoCase {
  const char* name;
  bool sixteen_bit;
  double rate;
  double voice_level;
  double hiss_level;
};

// The bytes of a synthetic voice at c's rate and level with `hiss` of c's
// level added, at c's sample width.
std::string voice_with_hiss(const MonoCase& c, std::vector<double> (*hiss)(std::size_t, double)) {
  Voice voice;
  voice.level = c.voice_level;
  std::vector<double> sound = testing::synthetic_voice(voice, c.rate);
  const std::vector<double> added = hiss(sound.size(), c.hiss_level);
  for (std::size_t i = 0; i < sound.size(); ++i) sound[i] += added[i];
  return c.sixteen_bit ? testing::encode_16bit(sound) : testing::encode_8bit(sound);
}

class BrightMono : public ::testing::TestWithParam<MonoCase> {};

// Quiet speech under hiss that rises to the top of the band has much of its
// energy up there, so a sample can be more like the one two places back than
// like its neighbours: it is still one channel.
TEST_P(BrightMono, StaysMono) {
  const MonoCase& c = GetParam();
  EXPECT_EQ(best_layout(voice_with_hiss(c, shaped_hiss)),
            c.sixteen_bit ? Layout::sixteen_mono : Layout::eight_mono);
}

INSTANTIATE_TEST_SUITE_P(Sounds, BrightMono,
                         ::testing::Values(MonoCase{"QuietVoiceUnderHiss8Bit", false, 22050, 0.06, 0.03},
                                           MonoCase{"QuietVoiceUnderHiss16Bit", true, 22050, 0.06, 0.03}),
                         velmext::testing::CaseName{});

class MirroredMono : public ::testing::TestWithParam<MonoCase> {};

// A voice over as loud hiss near the top of the band has its spectrum
// nearly mirrored about the middle of the band, as two unrelated channels
// read as one have: a sample is then more like the one two places back than
// like its neighbours. Whichever way the evidence leans, it must not be sure
// of stereo, since one channel sounds just like that.
TEST_P(MirroredMono, IsNeverSureStereo) {
  const MonoCase& c = GetParam();
  const std::string bytes = voice_with_hiss(c, top_band_hiss);
  const LayoutEvidence e = layout_evidence(std::as_bytes(std::span(bytes.data(), bytes.size())));
  const Layout mono = c.sixteen_bit ? Layout::sixteen_mono : Layout::eight_mono;
  const Layout stereo = c.sixteen_bit ? Layout::sixteen_stereo : Layout::eight_stereo;
  const Layout best = best_layout(bytes);
  EXPECT_TRUE(best == mono || best == stereo) << "the sample width is plain";
  // At most ten times likelier: short of what "high" confidence needs.
  EXPECT_LT(e.log_weight[index_of(stereo)] - e.log_weight[index_of(mono)], std::log(10.0));
}

INSTANTIATE_TEST_SUITE_P(Sounds, MirroredMono,
                         ::testing::Values(MonoCase{"VoiceOverTopHiss8Bit", false, 11025, 0.3, 0.3},
                                           MonoCase{"VoiceOverTopHiss16Bit", true, 11025, 0.3, 0.3}),
                         velmext::testing::CaseName{});

struct StereoCase {
  const char* name;
  bool sixteen_bit;
  double rate;
  std::size_t delay;  // of the right channel, in frames
  double gain;        // of the right channel
  double hiss_level;  // of hiss under the voice, before the channels are made
};

class SlightlyDifferentChannels : public ::testing::TestWithParam<StereoCase> {};

// Two channels made from one bright voice, one a little later and a little
// quieter: the difference is small and the voice rough at the frame rate, but
// the difference is the same from start to end, so it is stereo.
TEST_P(SlightlyDifferentChannels, AreStereo) {
  const StereoCase& c = GetParam();
  std::vector<double> left = testing::synthetic_voice(Voice{}, c.rate);
  const std::vector<double> hiss = shaped_hiss(left.size(), c.hiss_level);
  for (std::size_t i = 0; i < left.size(); ++i) left[i] += hiss[i];
  const std::vector<double> right = testing::delayed_copy(left, c.delay, c.gain);
  const std::string bytes =
      c.sixteen_bit ? testing::encode_16bit_stereo(left, right) : testing::encode_8bit_stereo(left, right);
  EXPECT_EQ(best_layout(bytes), c.sixteen_bit ? Layout::sixteen_stereo : Layout::eight_stereo);
}

INSTANTIATE_TEST_SUITE_P(Pairs, SlightlyDifferentChannels,
                         ::testing::Values(StereoCase{"Bright8Bit", false, 5500, 5, 0.85, 0.2},
                                           StereoCase{"Bright16Bit", true, 5500, 5, 0.85, 0.2},
                                           StereoCase{"Hissing8Bit", false, 11025, 11, 0.85, 0.4}),
                         velmext::testing::CaseName{});

}  // namespace
}  // namespace velmext::analysis
