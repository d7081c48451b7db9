#include "analysis/spectral_change.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "synthetic_voice.hpp"

namespace velmext::analysis {
namespace {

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

}  // namespace
}  // namespace velmext::analysis
