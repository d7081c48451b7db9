#include "analysis/spectral_change.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "synthetic_voice.hpp"

namespace velmext::analysis {
namespace {

using velmext::testing::PrintTo;
using velmext::testing::Voice;

SpectralChange change_of(const std::string& bytes, double lower_rate) {
  return spectral_change(std::as_bytes(std::span(bytes.data(), bytes.size())), Layout::sixteen_mono,
                         lower_rate, Channel::left);
}

// The same voice recorded at twice the rate changes half as much per step
// counted in samples: that is what tells the two rates of a pair apart. At
// lags of 20 ms and more, that is: shorter ones also see the voice's pulses.
TEST(SpectralChange, IsSlowerPerSampleAtTwiceTheRate) {
  const Voice voice;
  const SpectralChange at_rate =
      change_of(testing::encode_16bit(testing::synthetic_voice(voice, 11025)), 11025);
  const SpectralChange at_twice =
      change_of(testing::encode_16bit(testing::synthetic_voice(voice, 22050)), 11025);
  ASSERT_TRUE(at_rate.measured);
  ASSERT_TRUE(at_twice.measured);
  for (std::size_t l = 2; l < change_lags; ++l) {
    EXPECT_GT(at_rate.log_change[l], at_twice.log_change[l]) << "lag " << l;
  }
  // And it grows with the lag, as one sound gives way to the next.
  EXPECT_GT(at_rate.log_change[change_lags - 1], at_rate.log_change[0]);
}

TEST(SpectralChange, NeedsAQuarterSecond) {
  Voice voice;
  voice.seconds = 0.2;
  EXPECT_FALSE(change_of(testing::encode_16bit(testing::synthetic_voice(voice, 11025)), 11025).measured);
  EXPECT_FALSE(change_of(std::string(), 11025).measured);
  EXPECT_FALSE(change_of(std::string(44100, '\0'), 11025).measured);
}

// A steady tone in one octave band and a tone gated on and off every 40 ms
// in another: the gated band changes at a 40 ms lag, the steady one hardly.
struct BandCase {
  const char* name;
  double steady_hz, gated_hz;
  std::size_t steady_band, gated_band;
};

class BandChange : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandChange, IsMeasuredInEachBandAlone) {
  const BandCase& c = GetParam();
  constexpr double rate = 11025;
  std::vector<double> sound = testing::sine_tone(c.steady_hz, 2, rate, 0.3);
  const std::vector<double> gated = testing::sine_tone(c.gated_hz, 2, rate, 0.3);
  const auto period = static_cast<std::size_t>(0.08 * rate);
  for (std::size_t t = 0; t < sound.size(); ++t)
    if (t % period < period / 2) sound[t] += gated[t];
  const SpectralChange change = change_of(testing::encode_16bit(sound), rate);
  ASSERT_TRUE(change.measured);
  constexpr std::size_t lag_40_ms = 3;
  EXPECT_GT(change.band_log_change[lag_40_ms][c.gated_band],
            change.band_log_change[lag_40_ms][c.steady_band] + 2);
}

INSTANTIATE_TEST_SUITE_P(Tones, BandChange,
                         ::testing::Values(BandCase{"GatedHighSteadyLow", 200, 4000, 4, 0},
                                           BandCase{"GatedLowSteadyHigh", 4000, 200, 0, 4}),
                         testing::CaseName());

}  // namespace
}  // namespace velmext::analysis
