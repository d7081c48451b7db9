#include "analysis/format_scores.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <utility>

#include "case_name.hpp"
#include "synthetic_voice.hpp"
#include "wave/sample_format.hpp"

namespace velmext::analysis {
namespace {

using velmext::testing::PrintTo;
using velmext::testing::Voice;

OptionCode code(char c) { return *OptionCode::from_char(c); }

FormatScores score(const std::string& bytes) {
  return score_entry(std::as_bytes(std::span(bytes.data(), bytes.size())));
}

// The sample bytes of `sound` as option `option` stores them; a stereo entry's
// right channel is the same sound 3 samples later at 70% of the level.
std::string as_option(char option, const std::vector<double>& sound) {
  const SampleFormat& f = sample_format_for(code(option));
  if (f.channels == 1)
    return f.bits_per_sample == 8 ? testing::encode_8bit(sound) : testing::encode_16bit(sound);
  const std::vector<double> right = testing::delayed_copy(sound, 3, 0.7);
  return f.bits_per_sample == 8 ? testing::encode_8bit_stereo(sound, right)
                                : testing::encode_16bit_stereo(sound, right);
}

std::string other_rate_of_layout(char option) {
  const SampleFormat& f = sample_format_for(code(option));
  std::string out;
  for (const SampleFormat& g : sample_formats)
    if (g.option_code != option && g.channels == f.channels && g.bits_per_sample == f.bits_per_sample)
      out += g.option_code;
  return out;
}

struct VoiceCase {
  const char* name;
  char option;
  double pitch_hz;
  double formant_scale;
};

class LongSpeech : public ::testing::TestWithParam<VoiceCase> {};

// Three seconds of a voice recorded at the option's rate and stored in its
// layout: the option is the best fit, and the other rate of the same layout
// and every other layout do not fit.
TEST_P(LongSpeech, BestFitIsTheFormatItWasStoredIn) {
  const VoiceCase& c = GetParam();
  Voice voice;
  voice.pitch_hz = c.pitch_hz;
  voice.formant_scale = c.formant_scale;
  const FormatScores s = score(
      as_option(c.option, testing::synthetic_voice(voice, sample_format_for(code(c.option)).sample_rate)));
  ASSERT_TRUE(s.evidence);
  EXPECT_EQ(best_fit(s), code(c.option));
  EXPECT_TRUE(fits(s, code(c.option)));
  for (const SampleFormat& f : sample_formats) {
    if (f.option_code != c.option) {
      EXPECT_FALSE(fits(s, code(f.option_code))) << "option " << f.option_code;
    }
  }
  double total = 0;
  for (const double v : s.share) total += v;
  EXPECT_NEAR(total, 1.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, LongSpeech,
    ::testing::Values(VoiceCase{"Option1Man", '1', 120, 1.0}, VoiceCase{"Option1Woman", '1', 210, 1.2},
                      VoiceCase{"Option2Man", '2', 120, 1.0}, VoiceCase{"Option2Woman", '2', 210, 1.2},
                      VoiceCase{"Option3Man", '3', 120, 1.0}, VoiceCase{"Option3Woman", '3', 210, 1.2},
                      VoiceCase{"Option4Man", '4', 120, 1.0}, VoiceCase{"Option4Woman", '4', 210, 1.2},
                      VoiceCase{"Option5Man", '5', 120, 1.0}, VoiceCase{"Option5Woman", '5', 210, 1.2},
                      VoiceCase{"Option6Man", '6', 120, 1.0}, VoiceCase{"Option6Woman", '6', 210, 1.2},
                      VoiceCase{"Option7Man", '7', 120, 1.0}, VoiceCase{"Option7Woman", '7', 210, 1.2}),
    velmext::testing::CaseName{});

// The rate within a layout is the rate models' to decide: models that
// always favour the lower rate turn a voice stored at the upper one into
// the lower one's format, and leave the layout alone.
TEST(RateModels, DecideTheRateWithinTheLayout) {
  const std::string bytes = as_option('6', testing::synthetic_voice(Voice{}, 11025));
  ASSERT_EQ(best_fit(score(bytes)), code('6'));
  RateModels lower = built_in_rate_models();
  for (RatePairModel& pair : lower.pair) pair = RatePairModel{RateModel{-30, {}, {}}, {}};
  const FormatScores s = score_entry(std::as_bytes(std::span(bytes.data(), bytes.size())), lower);
  EXPECT_EQ(best_fit(s), code('3'));
  EXPECT_FALSE(fits(s, code('6')));
}

// The rates of a layout whose formats cannot fit are not weighed: its two
// formats split its weight as the best layout's pair does, at the same bytes
// a second, so the runner-up such a layout may hold runs at the best fit's
// speed.
TEST(RateModels, LayoutsThatCannotFitRunAtTheBestFitsByteRate) {
  for (const char option : {'1', '6'}) {
    const FormatScores s = score(
        as_option(option, testing::synthetic_voice(Voice{}, sample_format_for(code(option)).sample_rate)));
    ASSERT_EQ(best_fit(s), code(option));
    const double best = s.of(code(option));
    const char other = other_rate_of_layout(option)[0];
    const double lower_over_upper = option < other ? best / s.of(code(other)) : s.of(code(other)) / best;
    for (const auto& [lower, upper] : {std::pair{'1', '4'}, std::pair{'2', '5'}, std::pair{'3', '6'}}) {
      const double low = s.of(code(lower)), high = s.of(code(upper));
      if (low + high >= 0.25 * best || lower == option || upper == option) continue;
      EXPECT_NEAR(std::log(low / high), std::log(lower_over_upper), 1e-9) << option << " " << lower << upper;
    }
  }
}

struct StereoCase {
  const char* name;
  char option;
  std::size_t delay;       // of the right channel, in frames
  double gain;             // of the right channel
  double second_pitch_hz;  // a different voice on the right when not 0
};

class StereoForms : public ::testing::TestWithParam<StereoCase> {};

// However the two channels differ (or not at all), a stereo entry is read as
// stereo, at its rate.
TEST_P(StereoForms, AreStereoAtTheirRate) {
  const StereoCase& c = GetParam();
  const SampleFormat& f = sample_format_for(code(c.option));
  Voice voice;
  const std::vector<double> left = testing::synthetic_voice(voice, f.sample_rate);
  std::vector<double> right;
  if (c.second_pitch_hz > 0) {
    Voice other;
    other.pitch_hz = c.second_pitch_hz;
    other.formant_scale = 1.2;
    other.syllables_per_second = 3.7;
    other.seed = 2;
    right = testing::synthetic_voice(other, f.sample_rate);
  } else {
    right = testing::delayed_copy(left, c.delay, c.gain);
  }
  const std::string bytes = f.bits_per_sample == 8 ? testing::encode_8bit_stereo(left, right)
                                                   : testing::encode_16bit_stereo(left, right);
  EXPECT_EQ(best_fit(score(bytes)), code(c.option));
}

INSTANTIATE_TEST_SUITE_P(Forms, StereoForms,
                         ::testing::Values(StereoCase{"IdenticalChannels8Bit", '5', 0, 1.0, 0},
                                           StereoCase{"IdenticalChannels16Bit", '7', 0, 1.0, 0},
                                           StereoCase{"Panned", '5', 0, 0.3, 0},
                                           StereoCase{"LongDelay", '2', 60, 0.8, 0},
                                           StereoCase{"TwoVoices", '7', 0, 0, 220}),
                         velmext::testing::CaseName{});

struct NoEvidenceCase {
  const char* name;
  std::string bytes;
};

class NoEvidence : public ::testing::TestWithParam<NoEvidenceCase> {};

// Nothing to judge by: every format fits alike and there is no best fit.
TEST_P(NoEvidence, EveryFormatFitsAlike) {
  const std::string& bytes = GetParam().bytes;
  const FormatScores s = score(bytes);
  EXPECT_FALSE(s.evidence);
  EXPECT_EQ(s.length, bytes.size());
  EXPECT_EQ(best_fit(s), std::nullopt);
  for (const SampleFormat& f : sample_formats) {
    EXPECT_DOUBLE_EQ(s.of(code(f.option_code)), 1.0 / 7) << "option " << f.option_code;
    EXPECT_TRUE(fits(s, code(f.option_code))) << "option " << f.option_code;
  }
}

INSTANTIATE_TEST_SUITE_P(Entries, NoEvidence,
                         ::testing::Values(NoEvidenceCase{"Empty", ""}, NoEvidenceCase{"SingleByte", "\x93"},
                                           NoEvidenceCase{"EightBitSilence", std::string(22050, '\x80')},
                                           NoEvidenceCase{"SixteenBitSilence", std::string(22050, '\0')},
                                           NoEvidenceCase{"ConstantBytes", std::string(5000, '\x41')}),
                         velmext::testing::CaseName{});

struct ToneCase {
  const char* name;
  char option;
  double hz;
};

class Tone : public ::testing::TestWithParam<ToneCase> {};

// A steady tone shows its layout but not its rate: at either rate of the
// layout it is a tone, and no tone is speech.
TEST_P(Tone, FitsBothRatesOfItsLayoutOnly) {
  const ToneCase& c = GetParam();
  const double rate = sample_format_for(code(c.option)).sample_rate;
  const FormatScores s = score(as_option(c.option, testing::sine_tone(c.hz, 2, rate, 0.5)));
  ASSERT_TRUE(s.evidence);
  EXPECT_EQ(best_fit(s), std::nullopt);
  std::string layout(1, c.option);
  layout += other_rate_of_layout(c.option);
  for (const SampleFormat& f : sample_formats)
    EXPECT_EQ(fits(s, code(f.option_code)), layout.find(f.option_code) != std::string::npos)
        << "option " << f.option_code;
}

INSTANTIATE_TEST_SUITE_P(Tones, Tone,
                         ::testing::Values(ToneCase{"EightBitMono440", '1', 440},
                                           ToneCase{"SixteenBitMono300", '6', 300},
                                           ToneCase{"EightBitStereo500", '5', 500}),
                         velmext::testing::CaseName{});

}  // namespace
}  // namespace velmext::analysis
