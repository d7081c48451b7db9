#include "analysis/rate_features.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "synthetic_voice.hpp"

namespace velmext::analysis {
namespace {

using velmext::testing::PrintTo;

constexpr double rate = 11025;

// Three seconds of a loud 200 Hz tone (the vowels) that gives way, for 0.3 s
// of every second, to a tone at 0.4 cycles per sample (a fricative's hiss) at
// `hiss_level`.
std::string vowels_and_hiss(double hiss_level) {
  std::vector<double> sound = testing::sine_tone(200, 3, rate, 0.5);
  const std::vector<double> hiss = testing::sine_tone(0.4 * rate, 3, rate, hiss_level);
  for (std::size_t t = 0; t < sound.size(); ++t)
    if (t % static_cast<std::size_t>(rate) < static_cast<std::size_t>(0.3 * rate)) sound[t] = hiss[t];
  return testing::encode_16bit(sound);
}

RateFeatures features_of(const std::string& bytes) {
  return rate_features(std::as_bytes(std::span(bytes.data(), bytes.size())), Layout::sixteen_mono, rate);
}

struct HissCase {
  const char* name;
  double hiss_level;
  bool hiss_heard;  // whether the hiss spectrum is the hiss's
};

class HissSpectrum : public ::testing::TestWithParam<HissCase> {};

// The hiss spectrum comes from the brightest windows that are loud enough,
// not from the loudest: the long-term spectrum's top band hardly sees the
// hiss, the hiss spectrum's is nearly all of it. Hiss more than 30 dB below
// the loudest window is a pause's noise, and the brightest of the loud
// windows are then the vowels'.
TEST_P(HissSpectrum, IsTheBrightWindowsSpectrum) {
  const HissCase& c = GetParam();
  const RateFeatures f = features_of(vowels_and_hiss(c.hiss_level));
  ASSERT_TRUE(f.has_spectrum);
  ASSERT_TRUE(f.has_hiss);
  EXPECT_LT(f.third_octave_db[0], -20);
  if (c.hiss_heard) {
    EXPECT_GT(f.hiss_db[0], -1);
    EXPECT_GT(f.hiss_brightness, 1);  // a tone at 0.4 cycles per sample: log2(3.6)
  } else {
    EXPECT_LT(f.hiss_db[0], -20);
    EXPECT_LT(f.hiss_brightness, -4);  // a 200 Hz tone: log2(0.013)
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, HissSpectrum,
                         ::testing::Values(HissCase{"HissTwentyDbBelow", 0.05, true},
                                           HissCase{"HissFortyDbBelow", 0.005, false}),
                         testing::CaseName());

TEST(HissSpectrum, NeedsAQuarterWindow) {
  const RateFeatures f = features_of(testing::encode_16bit(testing::sine_tone(0.4 * rate, 0.02, rate, 0.5)));
  EXPECT_FALSE(f.has_hiss);
}

}  // namespace
}  // namespace velmext::analysis
