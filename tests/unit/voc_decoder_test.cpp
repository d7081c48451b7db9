#include "decode/voc_decoder.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "voc_writer.hpp"

namespace velmext {
namespace {

using testing::byte_view;
using testing::decoded_data;
using testing::VocWriter;
using velmext::testing::PrintTo;

constexpr std::uint8_t tc_8000 = 0x83;      // 1,000,000 / (256 - 131)
constexpr std::uint16_t ext_8000 = 33536;   // 256,000,000 / (65536 - 33536), mono
constexpr std::uint16_t ext_22050 = 59731;  // 256,000,000 / (65536 - 59731) / 2, stereo

std::string pcm16(std::initializer_list<int> samples) {
  std::string out;
  for (const int s : samples) out += testing::le_bytes(static_cast<std::uint16_t>(s), 2);
  return out;
}

std::string times(std::size_t count, char byte) { return std::string(count, byte); }

struct DecodeCase {
  const char* name;
  std::string entry;
  VocStatus status;
  WaveFormat format{};  // of a decoded entry
  std::uint16_t codec = 0;
  bool mixed = false;
  std::string data;
};

DecodeCase decoded(const char* name, const VocWriter& voc, WaveFormat format, std::string data,
                   bool mixed = false, std::uint16_t codec = 0) {
  return {name, voc.bytes(), VocStatus::decoded, format, codec, mixed, std::move(data)};
}

DecodeCase refused(const char* name, std::string entry, VocStatus status, std::uint16_t codec = 0) {
  return {name, std::move(entry), status, {}, codec, false, {}};
}

DecodeCase refused(const char* name, const VocWriter& voc, VocStatus status, std::uint16_t codec = 0) {
  return refused(name, voc.bytes(), status, codec);
}

std::vector<DecodeCase> decode_cases() {
  const WaveFormat mono_8000{8000, 1, 8};
  const WaveFormat mono16_8000{8000, 1, 16};
  const std::string new_sound_header_only = testing::le_bytes(8000, 4) + "\x08\x01";
  return {
      // Sound blocks and the formats they state.
      decoded("Sound8BitMono", VocWriter().sound(tc_8000, 0, "abc").terminator(), mono_8000, "abc"),
      decoded("ClassicRateRoundsToNearest", VocWriter().sound(9, 0, "a"), {4049, 1, 8}, "a"),
      decoded("FastestClassicRate", VocWriter().sound(255, 0, "a"), {1'000'000, 1, 8}, "a"),
      decoded("ExtendedMono", VocWriter().extended(ext_8000, 0, 0).sound(0, 5, "xyz"), mono_8000, "xyz"),
      decoded("ExtendedStereo", VocWriter().extended(ext_22050, 0, 1).sound(0, 0, "abcd"), {22050, 2, 8},
              "abcd"),
      decoded("ExtendedSlowestStereoRounds", VocWriter().extended(0, 0, 1).sound(0, 0, "ab"), {1953, 2, 8},
              "ab"),
      decoded("ExtendedAppliesToOneBlock",
              VocWriter().extended(ext_22050, 0, 1).sound(0, 0, "ab").sound(tc_8000, 0, "cd"), {22050, 2, 8},
              "abcd", true),
      decoded("NewFormat8Bit", VocWriter().new_sound(11025, 8, 1, 0, "abc"), {11025, 1, 8}, "abc"),
      decoded("NewFormat16Bit", VocWriter().new_sound(44100, 16, 2, 4, pcm16({1, 2, 3, -4})), {44100, 2, 16},
              pcm16({1, 2, 3, -4}), false, 4),
      decoded("NewFormat16BitDropsHalfSample",
              VocWriter().new_sound(8000, 16, 1, 4, pcm16({5}) + "\x07").continuation(pcm16({6})),
              mono16_8000, pcm16({5, 6}), false, 4),
      decoded("ALaw", VocWriter().new_sound(8000, 8, 1, 6, "\xD5\x55\x2A\xAA"), mono16_8000,
              pcm16({8, -8, -32256, 32256}), false, 6),
      decoded("MuLaw", VocWriter().new_sound(8000, 8, 1, 7, std::string("\xFF\x7F\x00\x80", 4)), mono16_8000,
              pcm16({0, 0, -32124, 32124}), false, 7),
      decoded("ALawContinuation", VocWriter().new_sound(8000, 8, 1, 6, "\xD5").continuation("\x55"),
              mono16_8000, pcm16({8, -8}), false, 6),
      decoded("LargestByteRate", VocWriter().new_sound(0xFFFFFFFF, 8, 1, 0, "a"), {0xFFFFFFFF, 1, 8}, "a"),
      decoded("OddDataSizeStereo", VocWriter().extended(ext_22050, 0, 1).sound(0, 0, "abc"), {22050, 2, 8},
              "abc"),

      // Blocks that add to the sound in the format in force, or add nothing.
      decoded("Continuation", VocWriter().sound(tc_8000, 0, "ab").continuation("cd"), mono_8000, "abcd"),
      decoded("SilenceIn8Bit", VocWriter().sound(tc_8000, 0, "ab").silence(2, 0), mono_8000,
              "ab" + times(3, '\x80')),
      decoded("SilenceIn16BitStereo", VocWriter().new_sound(8000, 16, 2, 4, pcm16({1, -1})).silence(1, 0),
              {8000, 2, 16}, pcm16({1, -1, 0, 0, 0, 0}), false, 4),
      decoded("SilenceInALawIs16Bit", VocWriter().new_sound(8000, 8, 1, 6, "\xD5").silence(0, 0), mono16_8000,
              pcm16({8, 0}), false, 6),
      decoded("LongestSilence", VocWriter().sound(tc_8000, 0, "").silence(0xFFFF, 0), mono_8000,
              times(65536, '\x80')),
      decoded("SilenceFirstStatesItsOwnRate", VocWriter().silence(4, 156).continuation("ab"), {10000, 1, 8},
              times(5, '\x80') + "ab"),
      decoded("MarkerTextAndRepeatAddNothing",
              VocWriter()
                  .sound(tc_8000, 0, "ab")
                  .marker(1)
                  .text("hello")
                  .repeat_start(2)
                  .continuation("cd")
                  .repeat_end()
                  .continuation("ef")
                  .terminator(),
              mono_8000, "abcdef"),
      decoded("EndlessRepeatWrittenOnce",
              VocWriter().repeat_start(0xFFFF).sound(tc_8000, 0, "ab").repeat_end(), mono_8000, "ab"),
      decoded("UnknownBlockPassedOver",
              VocWriter().sound(tc_8000, 0, "ab").block(0x42, "zz").continuation("cd"), mono_8000, "abcd"),
      decoded("ZeroLengthBlocks",
              VocWriter()
                  .block(1, "")
                  .block(1, "\x83")
                  .block(2, "")
                  .block(3, "")
                  .block(8, "")
                  .block(9, "")
                  .sound(tc_8000, 0, "ab")
                  .block(2, ""),
              mono_8000, "ab"),

      // The end of the sound.
      decoded("TerminatorEndsTheSound", VocWriter().sound(tc_8000, 0, "ab").terminator().continuation("cd"),
              mono_8000, "ab"),
      decoded("BlockPastTheEnd",
              VocWriter().block(1,
                                std::string("\x83\x00"
                                            "abc",
                                            5),
                                100),
              mono_8000, "abc"),
      decoded("BlockHeaderCutByTheEnd", VocWriter().sound(tc_8000, 0, "ab").append("\x02\x05"), mono_8000,
              "ab"),
      decoded("NewFormatHeaderCutByTheEnd",
              VocWriter().sound(tc_8000, 0, "ab").block(9, new_sound_header_only, 20), mono_8000, "ab"),

      // Formats that change on the way.
      decoded("MixedFormats", VocWriter().sound(tc_8000, 0, "ab").new_sound(16000, 16, 1, 4, pcm16({1})),
              mono_8000, "ab" + pcm16({1}), true),
      decoded("SameFormatInAnotherBlockType",
              VocWriter().sound(tc_8000, 0, "ab").new_sound(8000, 8, 1, 0, "cd"), mono_8000, "abcd"),
      decoded("EmptyBlockInAnotherFormat", VocWriter().sound(tc_8000, 0, "ab").new_sound(16000, 16, 1, 4, ""),
              mono_8000, "ab"),
      decoded("EmptyFirstBlockStatesTheFormat",
              VocWriter().new_sound(16000, 16, 1, 4, "").sound(tc_8000, 0, "ab"), {16000, 1, 16}, "ab", true,
              4),

      // Entries written as they are, without decoding.
      refused("NoEndOfText", VocWriter(0x1B, 26).sound(tc_8000, 0, "ab"), VocStatus::damaged_header),
      refused("FirstBlockPastTheEnd", VocWriter(0x1A, 200).sound(tc_8000, 0, "ab"),
              VocStatus::damaged_header),
      refused("FirstBlockAtTheEnd", VocWriter(), VocStatus::damaged_header),
      refused("FirstBlockInsideTheHeader", VocWriter(0x1A, 21).sound(tc_8000, 0, "ab"),
              VocStatus::damaged_header),
      refused("SignatureOnly", std::string("Creative Voice File"), VocStatus::damaged_header),
      refused("OtherSignature", "Creative Voice Fila" + VocWriter().bytes().substr(19),
              VocStatus::damaged_header),
      refused("Empty", std::string(), VocStatus::damaged_header),
      refused("NoBlockStatesAFormat", VocWriter().marker(1).text("x").terminator(), VocStatus::no_sound),
      refused("ContinuationWithoutFormat", VocWriter().continuation("ab"), VocStatus::no_sound),
      refused("Adpcm4Bit", VocWriter().sound(tc_8000, 1, "ab"), VocStatus::unsupported_codec, 1),
      refused("Adpcm16BitNewFormat", VocWriter().new_sound(22050, 4, 1, 0x200, "ab"),
              VocStatus::unsupported_codec, 0x200),
      refused("ExtendedAdpcm", VocWriter().extended(ext_8000, 2, 0).sound(tc_8000, 0, "ab"),
              VocStatus::unsupported_codec, 2),
      refused("AdpcmBehindPcm", VocWriter().sound(tc_8000, 0, "ab").sound(tc_8000, 3, "cd"),
              VocStatus::unsupported_codec, 3),
      refused("UnknownCodec", VocWriter().new_sound(8000, 8, 1, 5, ""), VocStatus::unsupported_codec, 5),
      refused("NoChannels", VocWriter().new_sound(8000, 8, 0, 0, "ab"), VocStatus::bad_format),
      refused("RateZero", VocWriter().new_sound(0, 8, 1, 0, "ab"), VocStatus::bad_format),
      refused("WidthNot8Or16", VocWriter().new_sound(8000, 12, 1, 0, "ab"), VocStatus::bad_format),
      refused("8BitWidthFor16BitCodec", VocWriter().new_sound(8000, 8, 1, 4, "ab"), VocStatus::bad_format, 4),
      refused("16BitWidthForALaw", VocWriter().new_sound(8000, 16, 1, 6, "ab"), VocStatus::bad_format, 6),
      refused("ExtendedModeNeitherMonoNorStereo", VocWriter().extended(ext_8000, 0, 2).sound(0, 0, "ab"),
              VocStatus::bad_format),
      refused("ByteRatePast32Bits", VocWriter().new_sound(0xFFFFFFFF, 16, 2, 4, ""), VocStatus::bad_format,
              4),
      refused("BadFormatBehindGoodSound", VocWriter().sound(tc_8000, 0, "ab").new_sound(8000, 8, 0, 0, "cd"),
              VocStatus::bad_format),
  };
}

class VocDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(VocDecode, SummaryAndDataAreTheBlocksSound) {
  const DecodeCase& c = GetParam();
  const VocSummary summary = summarize_voc(byte_view(c.entry));
  ASSERT_EQ(summary.status, c.status);
  EXPECT_EQ(summary.codec, c.codec);
  if (c.status != VocStatus::decoded) {
    EXPECT_EQ(decoded_data(c.entry, summary), "") << "no segments for an entry that is not decoded";
    return;
  }
  EXPECT_EQ(summary.format, c.format) << summary.format.rate << " Hz, " << summary.format.channels << " ch, "
                                      << summary.format.bits << " bits";
  EXPECT_EQ(summary.mixed, c.mixed);
  EXPECT_EQ(summary.data_size, c.data.size());
  EXPECT_EQ(decoded_data(c.entry, summary), c.data);
  // Pieces that start inside segments and inside 16-bit samples give the same bytes.
  EXPECT_EQ(decoded_data(c.entry, summary, 3), c.data);
}

INSTANTIATE_TEST_SUITE_P(Blocks, VocDecode, ::testing::ValuesIn(decode_cases()), testing::CaseName{});

TEST(VocSegments, PcmIsCopiedFromTheEntryAndOnlyCompandedDataIsExpanded) {
  const std::string entry = VocWriter()
                                .sound(tc_8000, 0, "abc")
                                .continuation("de")
                                .silence(9, 0)
                                .new_sound(8000, 16, 1, 4, pcm16({7, 8}))
                                .new_sound(8000, 8, 1, 7, "\x10\x20")
                                .bytes();
  const VocSummary summary = summarize_voc(byte_view(entry));
  ASSERT_EQ(summary.status, VocStatus::decoded);
  struct Expected {
    SegmentKind kind;
    std::uint64_t offset;  // copies and expansions
    std::uint64_t size;
  };
  // Block headers are 4 bytes; sound blocks add 2 header bytes, new-format ones 12.
  const std::vector<Expected> expected{{SegmentKind::copy, 26 + 4 + 2, 3},
                                       {SegmentKind::copy, 35 + 4, 2},
                                       {SegmentKind::fill, 0, 10},
                                       {SegmentKind::copy, 48 + 4 + 12, 4},
                                       {SegmentKind::mu_law, 68 + 4 + 12, 4}};
  VocSegments segments(byte_view(entry), summary);
  std::uint64_t total = 0;
  for (const Expected& want : expected) {
    const std::optional<Segment> got = segments.next();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->kind, want.kind);
    EXPECT_EQ(got->size, want.size);
    if (want.kind != SegmentKind::fill) {
      EXPECT_EQ(got->offset, want.offset);
    }
    total += got->size;
  }
  EXPECT_FALSE(segments.next().has_value());
  EXPECT_EQ(total, summary.data_size);
  EXPECT_EQ(entry.substr(39, 2), "de");
  EXPECT_EQ(entry.substr(84, 2), "\x10\x20");
}

// Silence blocks of 16-bit frames on 255 channels, each 65536 frames long:
// 33,423,360 bytes apiece.
std::string widest_silences(int count) {
  VocWriter voc;
  voc.new_sound(8000, 16, 255, 4, "");
  for (int i = 0; i < count; ++i) voc.silence(0xFFFF, 0);
  return voc.bytes();
}

TEST(VocLimits, SoundThatFitsAWaveFileIsDecoded) {
  const VocSummary summary = summarize_voc(byte_view(widest_silences(128)));
  EXPECT_EQ(summary.status, VocStatus::decoded);
  EXPECT_EQ(summary.data_size, 128ULL * 65536 * 255 * 2);
}

TEST(VocLimits, SoundPastWhatAWaveFileHoldsIsTooLong) {
  const VocSummary summary = summarize_voc(byte_view(widest_silences(129)));
  EXPECT_EQ(summary.status, VocStatus::too_long);
  EXPECT_FALSE(VocSegments(byte_view(widest_silences(129)), summary).next().has_value());
}

struct DurationCase {
  const char* name;
  std::string entry;
  double seconds;
};

class VocDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(VocDuration, EachPartLastsAtItsOwnRate) {
  EXPECT_DOUBLE_EQ(summarize_voc(byte_view(GetParam().entry)).seconds, GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, VocDuration,
    ::testing::Values(
        DurationCase{"OneSecondOf8000Hz", VocWriter().sound(tc_8000, 0, times(8000, 'a')).bytes(), 1.0},
        DurationCase{"SilenceCounts", VocWriter().sound(tc_8000, 0, "").silence(3999, 0).bytes(), 0.5},
        DurationCase{"StereoFramesAreTwoBytes",
                     VocWriter().extended(ext_22050, 0, 1).sound(0, 0, times(22050, 'a')).bytes(), 0.5},
        DurationCase{"MixedPartsAtTheirOwnRates",
                     VocWriter()
                         .sound(tc_8000, 0, times(8000, 'a'))
                         .new_sound(16000, 16, 1, 4, times(16000, 'b'))
                         .bytes(),
                     1.5},
        DurationCase{"NothingDecoded", VocWriter().sound(tc_8000, 1, times(8000, 'a')).bytes(), 0.0}),
    testing::CaseName{});

}  // namespace
}  // namespace velmext
