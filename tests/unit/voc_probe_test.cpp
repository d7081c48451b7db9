/*
 * Exercises the archive-side probe that finds a VOC file's sample rate, bits, channels and codec
 * from its leading blocks. Files are made by joining strings, a header followed by blocks in file
 * order, and each is held in a ProbeCase with the format wanted or none. The parameterized test
 * compares field by field, while separate tests pin the signature match and the short codec
 * labels.
 */
#include "archive/voc_probe.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "case_name.hpp"
#include "voc_bytes.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;
using namespace velmext::testing;
using namespace std::string_literals;

// The span borrows the string's bytes. A literal argument makes a temporary string that lasts only
// to the end of the full expression, so such a span may be passed on in the same call but not kept
// in a variable. The string leaves out the literal's closing zero, so that byte is not part of the
// input.
std::span<const std::byte> bytes_of(const std::string& text) { return std::as_bytes(std::span(text)); }

// Owns the file's bytes, so the span taken in the test stays valid throughout the probe.
struct ProbeCase {
  const char* name;
  std::string file;
  std::optional<VocFormat> format;  // none: damaged
};

class ProbeVocFormat : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeVocFormat, ReadsTheFirstSoundBlock) {
  const auto format = probe_voc_format(bytes_of(GetParam().file));
  // Stops the test on a mismatch, since the comparisons below dereference the expected format
  // whenever the probe returned one. When both are empty, this is the whole check.
  ASSERT_EQ(format.has_value(), GetParam().format.has_value());
  if (format) {
    EXPECT_EQ(format->sample_rate, GetParam().format->sample_rate);
    EXPECT_EQ(format->bits, GetParam().format->bits);
    EXPECT_EQ(format->channels, GetParam().format->channels);
    EXPECT_EQ(format->codec, GetParam().format->codec);
  }
}

using F = VocFormat;

// 256e6 / (65536 - tc) / channels: 5805 for 22050 Hz stereo, 23220 for 11025 Hz mono.
constexpr std::uint16_t tc_22050_stereo = 65536 - 5805;
// Time constants are 16-bit, and 65536 - 23220 = 42316 fits. The stereo constant yields 256000000
// / 5805 / 2 = 22049.96, so the expected 22050 holds only if the probe rounds instead of
// truncating.
constexpr std::uint16_t tc_11025_mono = 65536 - 23220;

// Expected values are rate, bits, channels and codec. In Type8ThenType1Mono, codec 1 of the type 8
// block sets 4 bits, and its rate wins over code 7 behind it, which would give 1000000 / 249 =
// 4016. Numbers in block bodies are little-endian: 44 AC 00 00 is 0xAC44, or 44100. Type9CutShort
// goes on with 16 bits and 2 channels, then ends after 6 of the 12 bytes it states. A terminator
// is a single zero byte with no size behind it. Offset 30 is the 26-byte header plus the 4 bytes
// of "pad!".
INSTANTIATE_TEST_SUITE_P(
    Files, ProbeVocFormat,
    ::testing::Values(
        // Sound blocks.
        ProbeCase{"Type1At8000Hz", voc_header() + voc_sound(131, 0, "abc"), F{8000, 8, 1, 0}},
        ProbeCase{"Type1RateRounded", voc_header() + voc_sound(166, 0, "abc"), F{11111, 8, 1, 0}},
        ProbeCase{"Type1SlowestRate", voc_header() + voc_sound(0, 0, ""), F{3906, 8, 1, 0}},
        ProbeCase{"Type1FastestRate", voc_header() + voc_sound(255, 0, ""), F{1000000, 8, 1, 0}},
        ProbeCase{"Type1Adpcm4", voc_header() + voc_sound(131, 1, "a"), F{8000, 4, 1, 1}},
        ProbeCase{"Type1Adpcm3", voc_header() + voc_sound(131, 2, "a"), F{8000, 3, 1, 2}},
        ProbeCase{"Type1Adpcm2", voc_header() + voc_sound(131, 3, "a"), F{8000, 2, 1, 3}},
        ProbeCase{"Type1UnknownCodecIs8Bit", voc_header() + voc_sound(131, 9, "a"), F{8000, 8, 1, 9}},
        ProbeCase{"Type8ThenType1Stereo",
                  voc_header() + voc_extended(tc_22050_stereo, 0, 1) + voc_sound(0, 3, "ab"),
                  F{22050, 8, 2, 0}},
        ProbeCase{"Type8ThenType1Mono",
                  voc_header() + voc_extended(tc_11025_mono, 1, 0) + voc_sound(7, 0, "ab"),
                  F{11025, 4, 1, 1}},
        ProbeCase{"Type9", voc_header() + voc_typed_sound(44100, 16, 2, 4, "abcd"), F{44100, 16, 2, 4}},
        ProbeCase{"Type9Alaw", voc_header() + voc_typed_sound(8000, 8, 1, 6, ""), F{8000, 8, 1, 6}},
        // What may come in front of the first sound block.
        ProbeCase{"TextBlockFirst", voc_header() + voc_block(5, "hello\0"s) + voc_sound(131, 0, "a"),
                  F{8000, 8, 1, 0}},
        ProbeCase{"SilenceAndMarkerFirst",
                  voc_header() + voc_block(3, "\x10\x00\x83"s) + voc_block(4, "\x01\x00"s) +
                      voc_typed_sound(22050, 8, 1, 0, ""),
                  F{22050, 8, 1, 0}},
        ProbeCase{"RepeatBlocksFirst",
                  voc_header() + voc_block(6, "\x02\x00"s) + voc_block(7, "") + voc_sound(131, 0, ""),
                  F{8000, 8, 1, 0}},
        ProbeCase{"FirstBlockFurtherOn", voc_header(30) + "pad!" + voc_sound(131, 0, "a"), F{8000, 8, 1, 0}},
        ProbeCase{"SamplesMayRunPastTheBytes",
                  voc_header() + voc_block(1, 5000,
                                           "\x83\x00"s
                                           "ab"),
                  F{8000, 8, 1, 0}},
        // A damaged header.
        ProbeCase{"NoEndOfTextByte", "Creative Voice File\x1b\x1a\x00"s + voc_sound(131, 0, "a"),
                  std::nullopt},
        ProbeCase{"HeaderCutShort", voc_header().substr(0, 21), std::nullopt},
        ProbeCase{"FirstBlockOffsetAtTheEnd", voc_header(26), std::nullopt},
        ProbeCase{"FirstBlockOffsetIntoTheHeader", voc_header(20) + voc_sound(131, 0, "a"), std::nullopt},
        ProbeCase{"FirstBlockOffsetFarOff", voc_header(60000) + voc_sound(131, 0, "a"), std::nullopt},
        // No sound block the format can be read from.
        ProbeCase{"TerminatorFirst", voc_header() + std::string(1, '\0') + voc_sound(131, 0, "a"),
                  std::nullopt},
        ProbeCase{"ContinuationFirst", voc_header() + voc_block(2, "ab") + voc_sound(131, 0, "a"),
                  std::nullopt},
        ProbeCase{"UnknownBlockType", voc_header() + voc_block(10, "ab") + voc_sound(131, 0, "a"),
                  std::nullopt},
        ProbeCase{"Type1CutShort", voc_header() + voc_block(1, 2, "\x83"), std::nullopt},
        ProbeCase{"Type1StatingTooFewBytes", voc_header() + voc_block(1, 1, "\x83\x00"), std::nullopt},
        ProbeCase{"Type8WithoutType1Behind",
                  voc_header() + voc_extended(tc_11025_mono, 0, 0) + voc_typed_sound(8000, 8, 1, 0, ""),
                  std::nullopt},
        ProbeCase{"Type8AtTheEnd", voc_header() + voc_extended(tc_11025_mono, 0, 0), std::nullopt},
        ProbeCase{"TwoType8Blocks",
                  voc_header() + voc_extended(tc_11025_mono, 0, 0) + voc_extended(tc_11025_mono, 0, 0) +
                      voc_sound(0, 0, ""),
                  std::nullopt},
        ProbeCase{"Type9CutShort", voc_header() + voc_block(9, 12, "\x44\xac\x00\x00\x10\x02"s),
                  std::nullopt},
        ProbeCase{"TextRunningPastTheBytes",
                  voc_header() + voc_block(5, 1000, "hello") + voc_sound(131, 0, ""), std::nullopt},
        ProbeCase{"OnlyText", voc_header() + voc_block(5, "hello"), std::nullopt}),
    velmext::testing::CaseName{});

// A complete header passes because only its leading 19 bytes are compared. A leading space fails,
// so the text is not searched for further on.
TEST(VocSignature, IsTheExactNineteenBytes) {
  EXPECT_TRUE(starts_with_voc_signature(bytes_of("Creative Voice File")));
  EXPECT_TRUE(starts_with_voc_signature(bytes_of(voc_header())));
  EXPECT_FALSE(starts_with_voc_signature(bytes_of("Creative Voice Fil")));
  EXPECT_FALSE(starts_with_voc_signature(bytes_of("creative voice file")));
  EXPECT_FALSE(starts_with_voc_signature(bytes_of(" Creative Voice File")));
}

// Labels need not exist for every number: 5 falls back to "codec5", and 0x200 is written in
// decimal as "codec512".
TEST(VocCodecLabel, NamesTheKnownCodecs) {
  EXPECT_EQ(voc_codec_label(0), "pcm");
  EXPECT_EQ(voc_codec_label(1), "adpcm4");
  EXPECT_EQ(voc_codec_label(2), "adpcm3");
  EXPECT_EQ(voc_codec_label(3), "adpcm2");
  EXPECT_EQ(voc_codec_label(4), "pcm16");
  EXPECT_EQ(voc_codec_label(6), "alaw");
  EXPECT_EQ(voc_codec_label(7), "ulaw");
  EXPECT_EQ(voc_codec_label(5), "codec5");
  EXPECT_EQ(voc_codec_label(0x200), "codec512");
}

}  // namespace
}  // namespace velmext
