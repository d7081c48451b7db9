/*
 * Checks that the format of a sound can be read from the first blocks of an in-memory VOC file,
 * and that codec numbers map to the right text. VocWriter assembles the bytes, a ProbeCase pairs
 * them with the expected format or none, and one parameterized test runs probe_voc_format over the
 * table. Plain tests then cover the signature check and the two codec lookups, one giving short
 * labels and the other longer names.
 */
#include "decode/voc_format.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "case_name.hpp"
#include "voc_writer.hpp"

namespace velmext {
namespace {

using testing::byte_view;
using testing::VocWriter;
using namespace std::string_literals;

struct ProbeCase {
  const char* name;
  std::string file;
  std::optional<VocFormat> format;  // none: damaged
};

// Stores the finished bytes, so a chain of calls on a temporary writer can be passed straight in.
// HeaderCutShort builds its ProbeCase directly because it trims the bytes first.
ProbeCase probe(const char* name, const VocWriter& voc, std::optional<VocFormat> format) {
  return {name, voc.bytes(), format};
}

class ProbeVocFormat : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeVocFormat, ReadsTheFirstSoundBlock) {
  const auto format = probe_voc_format(byte_view(GetParam().file));
  // Has to be the fatal check: after it, a format found also means an expected one exists, which
  // the lines below dereference.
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
// The divisors are whole numbers, so the exact rates fall just short: 256000000 / 23220 is
// 11024.98. Expecting 11025 therefore demands rounding to nearest, as truncation would give 11024.
constexpr std::uint16_t tc_11025_mono = 65536 - 23220;

// Expected values are rate, bits, channels and codec. A type 1 rate is 1000000 / (256 - code), so
// 131 gives 1000000 / 125 = 8000. A type 8 block overrides the type 1 block behind it: in the
// stereo case, rate code 0 and codec 3 are ignored. A number after a block's body is its stated
// size. Sound stating 5000 bytes with 4 present is still readable, but text stating 1000 with 5
// present fails, because no block can be found behind it.
INSTANTIATE_TEST_SUITE_P(
    Files, ProbeVocFormat,
    ::testing::Values(
        // Sound blocks.
        probe("Type1At8000Hz", VocWriter().sound(131, 0, "abc"), F{8000, 8, 1, 0}),
        probe("Type1RateRounded", VocWriter().sound(166, 0, "abc"), F{11111, 8, 1, 0}),
        probe("Type1SlowestRate", VocWriter().sound(0, 0, ""), F{3906, 8, 1, 0}),
        probe("Type1FastestRate", VocWriter().sound(255, 0, ""), F{1000000, 8, 1, 0}),
        probe("Type1Adpcm4", VocWriter().sound(131, 1, "a"), F{8000, 4, 1, 1}),
        probe("Type1Adpcm3", VocWriter().sound(131, 2, "a"), F{8000, 3, 1, 2}),
        probe("Type1Adpcm2", VocWriter().sound(131, 3, "a"), F{8000, 2, 1, 3}),
        probe("Type1UnknownCodecIs8Bit", VocWriter().sound(131, 9, "a"), F{8000, 8, 1, 9}),
        probe("Type8ThenType1Stereo", VocWriter().extended(tc_22050_stereo, 0, 1).sound(0, 3, "ab"),
              F{22050, 8, 2, 0}),
        probe("Type8ThenType1Mono", VocWriter().extended(tc_11025_mono, 1, 0).sound(7, 0, "ab"),
              F{11025, 4, 1, 1}),
        probe("Type9", VocWriter().new_sound(44100, 16, 2, 4, "abcd"), F{44100, 16, 2, 4}),
        probe("Type9Alaw", VocWriter().new_sound(8000, 8, 1, 6, ""), F{8000, 8, 1, 6}),
        // What may come in front of the first sound block.
        probe("TextBlockFirst", VocWriter().text("hello").sound(131, 0, "a"), F{8000, 8, 1, 0}),
        probe("SilenceAndMarkerFirst",
              VocWriter().silence(0x10, 0x83).marker(1).new_sound(22050, 8, 1, 0, ""), F{22050, 8, 1, 0}),
        probe("RepeatBlocksFirst", VocWriter().repeat_start(2).repeat_end().sound(131, 0, ""),
              F{8000, 8, 1, 0}),
        probe("FirstBlockFurtherOn", VocWriter(0x1A, 30).append("pad!").sound(131, 0, "a"), F{8000, 8, 1, 0}),
        probe("SamplesMayRunPastTheBytes", VocWriter().block(1, "\x83\x00"s + "ab", 5000), F{8000, 8, 1, 0}),
        // A damaged header.
        probe("NoEndOfTextByte", VocWriter(0x1B, 26).sound(131, 0, "a"), std::nullopt),
        ProbeCase{"HeaderCutShort", VocWriter().bytes().substr(0, 21), std::nullopt},
        probe("FirstBlockOffsetAtTheEnd", VocWriter(), std::nullopt),
        probe("FirstBlockOffsetIntoTheHeader", VocWriter(0x1A, 20).sound(131, 0, "a"), std::nullopt),
        probe("FirstBlockOffsetFarOff", VocWriter(0x1A, 60000).sound(131, 0, "a"), std::nullopt),
        // No sound block the format can be read from.
        probe("TerminatorFirst", VocWriter().terminator().sound(131, 0, "a"), std::nullopt),
        probe("ContinuationFirst", VocWriter().continuation("ab").sound(131, 0, "a"), std::nullopt),
        probe("UnknownBlockType", VocWriter().block(10, "ab").sound(131, 0, "a"), std::nullopt),
        probe("Type1CutShort", VocWriter().block(1, "\x83", 2), std::nullopt),
        probe("Type1StatingTooFewBytes", VocWriter().block(1, "\x83\x00"s, 1), std::nullopt),
        probe("Type8WithoutType1Behind",
              VocWriter().extended(tc_11025_mono, 0, 0).new_sound(8000, 8, 1, 0, ""), std::nullopt),
        probe("Type8AtTheEnd", VocWriter().extended(tc_11025_mono, 0, 0), std::nullopt),
        probe("TwoType8Blocks",
              VocWriter().extended(tc_11025_mono, 0, 0).extended(tc_11025_mono, 0, 0).sound(0, 0, ""),
              std::nullopt),
        // Mode 0 is mono and 1 stereo; the decoder refuses any other as a bad format.
        probe("Type8ModeNeitherMonoNorStereo", VocWriter().extended(tc_11025_mono, 0, 2).sound(0, 0, "ab"),
              std::nullopt),
        probe("Type9CutShort", VocWriter().block(9, "\x44\xac\x00\x00\x10\x02"s, 12), std::nullopt),
        probe("TextRunningPastTheBytes", VocWriter().block(5, "hello", 1000).sound(131, 0, ""), std::nullopt),
        probe("OnlyText", VocWriter().block(5, "hello"), std::nullopt)),
    velmext::testing::CaseName{});

// The match is case-sensitive and starts at the first byte. Input one byte short gives false, so a
// partial match does not count.
TEST(VocSignature, IsTheExactNineteenBytes) {
  EXPECT_EQ(voc_signature_size, 19U);
  EXPECT_TRUE(starts_with_voc_signature(byte_view("Creative Voice File")));
  EXPECT_TRUE(starts_with_voc_signature(byte_view(VocWriter().bytes())));
  EXPECT_FALSE(starts_with_voc_signature(byte_view("Creative Voice Fil")));
  EXPECT_FALSE(starts_with_voc_signature(byte_view("creative voice file")));
  EXPECT_FALSE(starts_with_voc_signature(byte_view(" Creative Voice File")));
}

// A number without a label becomes "codec" plus its decimal value. That includes 0x200, although
// find_voc_codec has a name for it.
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

// Returns a view while the optional is a local, so the name must refer to storage that outlives
// it.
std::string_view codec_name(std::uint16_t number) {
  const std::optional<VocCodec> codec = find_voc_codec(number);
  return codec ? codec->name : "unknown codec";
}

// 0x200 also shows that the lookup uses more than the low byte, which is 0 and would find the
// 8-bit PCM entry. The gap at 5 covers the empty result.
TEST(VocCodecNames, NameEveryCreativeCodec) {
  EXPECT_EQ(codec_name(0), "8-bit unsigned PCM");
  EXPECT_EQ(codec_name(1), "Creative 4-bit ADPCM");
  EXPECT_EQ(codec_name(2), "Creative 3-bit ADPCM");
  EXPECT_EQ(codec_name(3), "Creative 2-bit ADPCM");
  EXPECT_EQ(codec_name(4), "16-bit signed PCM");
  EXPECT_EQ(codec_name(6), "A-law");
  EXPECT_EQ(codec_name(7), "mu-law");
  EXPECT_EQ(codec_name(0x200), "Creative 16-bit ADPCM");
  EXPECT_EQ(codec_name(5), "unknown codec");
}

}  // namespace
}  // namespace velmext
