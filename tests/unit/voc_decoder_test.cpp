/*
 * Checks the VOC decoder on entries assembled block by block in memory, against results worked out
 * by hand. summarize_voc runs first, and its summary is then handed on with the same entry, to the
 * helper that collects the decoded bytes or to VocSegments, which yields the sound piece by piece.
 * A table of entries drives the main test; its rows are either decoded, with a format and data to
 * match, or refused with a status. Smaller tests cover the segments themselves, the bound on total
 * silence and the playing time.
 */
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

// A classic rate byte is 256 minus the sample period in microseconds: 8000 Hz is 125 microseconds,
// and 256 - 125 = 131 = 0x83.
constexpr std::uint8_t tc_8000 = 0x83;      // 1,000,000 / (256 - 131)
constexpr std::uint8_t tc_10000 = 156;      // 1,000,000 / 100
constexpr std::uint8_t tc_20000 = 206;      // 1,000,000 / 50
constexpr std::uint16_t ext_8000 = 33536;   // 256,000,000 / (65536 - 33536), mono
// The 16-bit form counts the rate of both channels together, hence the halving. 256,000,000 / 5805
// is 44,099.9 and half of that 22,049.96, so the expected 22050 depends on rounding; cutting off
// would give 22049.
constexpr std::uint16_t ext_22050 = 59731;  // 256,000,000 / (65536 - 59731) / 2, stereo

// The cast keeps the two's complement bits, so -4 becomes 0xFFFC and is stored low byte first as
// FC FF.
std::string pcm16(std::initializer_list<int> samples) {
  std::string out;
  for (const int s : samples) out += testing::le_bytes(static_cast<std::uint16_t>(s), 2);
  return out;
}

std::string times(std::size_t count, char byte) { return std::string(count, byte); }

// Status and codec are checked for all rows; the other expectations are compared for decoded rows
// alone, so refused rows leave them empty.
struct DecodeCase {
  const char* name;
  std::string entry;
  VocStatus status;
  WaveFormat format{};  // of a decoded entry
  std::uint16_t codec = 0;
  // True when sound follows in a format other than the first one stated, even if the block that
  // stated the first was empty. An empty later block in another format leaves it false. The
  // summary keeps the first format, and the data is joined without conversion.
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

// Rates are rounded to the nearest hertz: byte 9 gives 1,000,000 / 247 = 4048.6, so 4049, and
// extended value 0 in stereo gives 256,000,000 / 65536 / 2 = 1953.1, so 1953. An extended block
// overrides rate, codec and channels of just the sound block after it; the next one falls back to
// its own header, which makes that entry mixed.
std::vector<DecodeCase> decode_cases() {
  // A silence block stores its frames minus one, so 0 means one frame and 0xFFFF means 65536. Its
  // length in time is kept: 99 at 20,000 Hz is 100 frames or 5 ms, which is 50 frames at 10,000
  // Hz. Silence ahead of the first sound block takes that block's format: 2 frames at 8000 Hz
  // become 4 at 16,000 Hz. Without a sound block the format is 8-bit mono at the silence's own
  // rate. Silent bytes are 0x80 in 8-bit sound and 0 in 16-bit sound.
  const WaveFormat mono_8000{8000, 1, 8};
  // Also the output format of the A-law and mu-law rows: one input byte expands to one 16-bit
  // sample, so 0xD5 in A-law becomes 8.
  const WaveFormat mono16_8000{8000, 1, 16};
  // Six of the twelve header bytes of a new-format block: four of rate, then bits and channels.
  // The row that uses it claims a length of 20, so the entry ends inside the header; the block
  // adds nothing and the sound before it is kept.
  const std::string new_sound_header_only = testing::le_bytes(8000, 4) + "\x08\x01";
  // Half samples carry over from a block to its continuations, even past a marker: the bytes 01,
  // 02 03 and 04 05 06 make 0x0201, 0x0403 and 0x0605. Silence or a new sound block drops the open
  // half. Among the refused rows, one bad block refuses the whole entry, even behind good sound or
  // with no data in it. The byte rate must fit 32 bits: 0xFFFFFFFF Hz passes at one byte per frame
  // and is refused at four.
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
      // A block and its continuations are one stream of bytes: a sample split
      // between them is whole, and only the stream's odd last byte is left out.
      decoded("NewFormat16BitContinuationCompletesHalfSample",
              VocWriter().new_sound(8000, 16, 1, 4, pcm16({5}) + "\x07").continuation(pcm16({6})),
              mono16_8000, pcm16({5, 0x0607}), false, 4),
      decoded("NewFormat16BitHalvesAcrossSeveralContinuations",
              VocWriter()
                  .new_sound(8000, 16, 1, 4, "\x01")
                  .continuation("\x02\x03")
                  .marker(1)
                  .continuation("\x04\x05\x06"),
              mono16_8000, pcm16({0x0201, 0x0403, 0x0605}), false, 4),
      decoded(
          "NewFormat16BitDropsHalfSampleAtTheStreamsEnd",
          VocWriter().new_sound(8000, 16, 1, 4, pcm16({5}) + "\x07").new_sound(8000, 16, 1, 4, pcm16({6})),
          mono16_8000, pcm16({5, 6}), false, 4),
      decoded("NewFormat16BitHalfSampleNotCompletedAcrossSilence",
              VocWriter()
                  .new_sound(8000, 16, 1, 4, pcm16({5}) + "\x07")
                  .silence(0, tc_8000)
                  .continuation(pcm16({6})),
              mono16_8000, pcm16({5, 0, 6}), false, 4),
      decoded("Stereo16BitFrameSplitAcrossBlocks",
              VocWriter()
                  .new_sound(8000, 16, 2, 4, pcm16({1}) + "\x02")
                  .continuation(std::string(1, '\0') + pcm16({3, 4})),
              {8000, 2, 16}, pcm16({1, 2, 3, 4}), false, 4),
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
      decoded("SilenceIn8Bit", VocWriter().sound(tc_8000, 0, "ab").silence(2, tc_8000), mono_8000,
              "ab" + times(3, '\x80')),
      decoded("SilenceIn16BitStereo",
              VocWriter().new_sound(8000, 16, 2, 4, pcm16({1, -1})).silence(1, tc_8000), {8000, 2, 16},
              pcm16({1, -1, 0, 0, 0, 0}), false, 4),
      decoded("SilenceInALawIs16Bit", VocWriter().new_sound(8000, 8, 1, 6, "\xD5").silence(0, tc_8000),
              mono16_8000, pcm16({8, 0}), false, 6),
      decoded("LongestSilence", VocWriter().sound(tc_8000, 0, "").silence(0xFFFF, tc_8000), mono_8000,
              times(65536, '\x80')),
      // Silence lasts as long as its own rate says, in frames of the rate written.
      decoded("SilenceAtTwiceTheRateIsHalfAsLong", VocWriter().sound(tc_10000, 0, "ab").silence(99, tc_20000),
              {10000, 1, 8}, "ab" + times(50, '\x80')),
      decoded("SilenceAtHalfTheRateIsTwiceAsLong", VocWriter().sound(tc_20000, 0, "ab").silence(99, tc_10000),
              {20000, 1, 8}, "ab" + times(200, '\x80')),
      // 3 * 22050 / 8000 = 8.27 frames.
      decoded("SilenceFramesRoundToTheNearest",
              VocWriter().new_sound(22050, 16, 2, 4, pcm16({1, -1})).silence(2, tc_8000), {22050, 2, 16},
              pcm16({1, -1}) + times(8 * 4, '\0'), false, 4),
      // 1 * 8000 / 1,000,000 = 0.008 frames.
      decoded("SilenceShorterThanAFrameAddsNothing", VocWriter().sound(tc_8000, 0, "ab").silence(0, 255),
              mono_8000, "ab"),
      decoded("SilenceAheadOfTheSoundTakesItsFormat",
              VocWriter().silence(1, tc_8000).new_sound(16000, 16, 1, 4, pcm16({7})), {16000, 1, 16},
              pcm16({0, 0, 0, 0, 7}), false, 4),
      decoded("SilenceAheadOfAnExtendedSoundTakesItsFormat",
              VocWriter().silence(0, tc_8000).extended(ext_22050, 0, 1).sound(0, 0, "abcd"), {22050, 2, 8},
              times(6, '\x80') + "abcd"),
      decoded("ContinuationAheadOfTheFirstSoundBlockPassedOver",
              VocWriter().silence(1, tc_8000).continuation("zz").sound(tc_8000, 0, "ab"), mono_8000,
              times(2, '\x80') + "ab"),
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
      refused("Adpcm16BitNewFormat", VocWriter().new_sound(22050, 4, 1, 0x200, "ab"),
              VocStatus::unsupported_codec, 0x200),
      refused("ExtendedUnknownCodec", VocWriter().extended(ext_8000, 5, 0).sound(tc_8000, 0, "ab"),
              VocStatus::unsupported_codec, 5),
      refused("UnknownCodecBehindPcm", VocWriter().sound(tc_8000, 0, "ab").sound(tc_8000, 9, "cd"),
              VocStatus::unsupported_codec, 9),
      // The card plays ADPCM in mono only.
      refused("AdpcmInStereo", VocWriter().extended(ext_22050, 1, 1).sound(0, 0, "ab"), VocStatus::bad_format,
              1),
      refused("AdpcmInTwoChannelsNewFormat", VocWriter().new_sound(8000, 2, 2, 3, "ab"),
              VocStatus::bad_format, 3),
      refused("AdpcmWidthNotItsCodecs", VocWriter().new_sound(8000, 8, 1, 1, "ab"), VocStatus::bad_format, 1),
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
  // Stands ahead of the early return so that refused rows are held to their codec too, such as
  // 0x200 for the 16-bit ADPCM row or 0 where the header is damaged.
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
  // Read only as the decoder asks, a few bytes at a time, the same again.
  for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{4096}}) {
    const testing::SparingDecode sparing = testing::decode_sparingly(c.entry, piece);
    EXPECT_EQ(sparing.summary.data_size, summary.data_size);
    EXPECT_EQ(sparing.data, c.data) << "in pieces of " << piece;
    // A single read may exceed the piece size only up to 22 bytes: the limit is 22 for pieces of 1
    // and 5, and 4096 for the largest. Fetching a longer entry in one go would fail here.
    EXPECT_LE(sparing.largest_read, std::max<std::size_t>(piece, 22)) << "in pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, VocDecode, ::testing::ValuesIn(decode_cases()), testing::CaseName{});

// The entry is laid out as 26 header bytes, sound at 26 (4 + 2 + 3), continuation at 35 (4 + 2),
// silence at 41 (4 + 3), 16-bit sound at 48 (4 + 12 + 4) and mu-law sound at 68 (4 + 12 + 2),
// ending at 86.
TEST(VocSegments, PcmIsCopiedFromTheEntryAndOnlyCompandedDataIsExpanded) {
  const std::string entry = VocWriter()
                                .sound(tc_8000, 0, "abc")
                                .continuation("de")
                                .silence(9, tc_8000)
                                .new_sound(8000, 16, 1, 4, pcm16({7, 8}))
                                .new_sound(8000, 8, 1, 7, "\x10\x20")
                                .bytes();
  const VocSummary summary = summarize_voc(byte_view(entry));
  ASSERT_EQ(summary.status, VocStatus::decoded);
  struct Expected {
    SegmentKind kind;
    // Position of the source bytes in the entry; a fill has no source, and the loop below skips
    // this field for it.
    std::uint64_t offset;  // copies and expansions
    // Counts output bytes, not input: the two mu-law bytes make four.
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
    // Has to stop the test on failure, since got is dereferenced right after.
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->kind, want.kind);
    EXPECT_EQ(got->size, want.size);
    if (want.kind != SegmentKind::fill) {
      EXPECT_EQ(got->offset, want.offset);
    }
    total += got->size;
  }
  EXPECT_FALSE(segments.next().has_value());
  // 3 + 2 + 10 + 4 + 4 = 23 bytes, the silence being 10 one-byte frames in the 8-bit format then
  // in force.
  EXPECT_EQ(total, summary.data_size);
  // Ties the hand-computed offsets to the entry itself: 35 + 4 = 39 and 68 + 16 = 84 must be where
  // the data lies.
  EXPECT_EQ(entry.substr(39, 2), "de");
  EXPECT_EQ(entry.substr(84, 2), "\x10\x20");
}

// Silence blocks of 16-bit frames on 255 channels, each 65536 frames long
// (33,423,360 bytes apiece), cut short by a last block: `bytes` in all.
std::string silences_of(std::uint64_t bytes) {
  constexpr std::uint64_t frame = 255 * 2;
  constexpr std::uint64_t widest = 65536 * frame;
  VocWriter voc;
  // The empty block adds no sound; it sets the format in which the silence after it is counted, at
  // 8000 Hz to match tc_8000, so that frames are not rescaled.
  voc.new_sound(8000, 16, 255, 4, "");
  for (; bytes >= widest; bytes -= widest) voc.silence(0xFFFF, tc_8000);
  // The field holds frames minus one, so 510 bytes give 0. With nothing left the block must be
  // skipped: 0 - 1 would wrap round to 0xFFFF, the longest silence. The total has to be a multiple
  // of 510, as the division cuts off a partial frame.
  if (bytes > 0) voc.silence(static_cast<std::uint16_t>(bytes / frame - 1), tc_8000);
  return voc.bytes();
}

// 32,897 frames of 510 bytes: 16,777,470 bytes, just past 16 MiB.
constexpr std::uint64_t past_the_bound = 32897 * 510;
// One frame less is 16,776,960 bytes. The two tests below use these neighbouring sizes, so the
// build stops here if max_silence_size moves out of the gap between them.
static_assert(past_the_bound > max_silence_size && past_the_bound - 510 <= max_silence_size);

TEST(VocLimits, SilenceUpToItsBoundIsDecoded) {
  const std::string entry = silences_of(past_the_bound - 510);
  const VocSummary summary = summarize_voc(byte_view(entry));
  EXPECT_EQ(summary.status, VocStatus::decoded);
  EXPECT_EQ(summary.data_size, past_the_bound - 510);
}

TEST(VocLimits, SilencePastItsBoundIsTooLong) {
  const std::string entry = silences_of(past_the_bound);
  const VocSummary summary = summarize_voc(byte_view(entry));
  EXPECT_EQ(summary.status, VocStatus::silence_too_long);
  // A refused summary gives no segments, so the first call already reports the end and none of the
  // silence is produced.
  EXPECT_FALSE(VocSegments(byte_view(entry), summary).next().has_value());
}

// The bound is on all silence of the entry together, whatever lies between.
TEST(VocLimits, SilenceCountsOverTheWholeEntry) {
  // 20,000 frames of 510 bytes: 10.2 MB apiece.
  VocWriter voc;
  voc.new_sound(8000, 16, 255, 4, "").silence(19999, tc_8000);
  EXPECT_EQ(summarize_voc(byte_view(voc.bytes())).status, VocStatus::decoded);
  // The same writer goes on, so this entry holds both silences: 10,200,000 bytes pass alone,
  // 20,400,000 do not. Four bytes of real sound and a fresh format block lie between them, and a
  // count that restarted there would miss the excess.
  voc.new_sound(8000, 16, 255, 4, pcm16({1, 2})).silence(19999, tc_8000);
  EXPECT_EQ(summarize_voc(byte_view(voc.bytes())).status, VocStatus::silence_too_long);
}

struct DurationCase {
  const char* name;
  std::string entry;
  double seconds;
};

class VocDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(VocDuration, EachPartLastsAtItsOwnRate) {
  // No status check comes first, so a refused entry is held to its duration too.
  EXPECT_DOUBLE_EQ(summarize_voc(byte_view(GetParam().entry)).seconds, GetParam().seconds);
}

// Time is frames over the part's own rate: 10,000 silent frames at 20,000 Hz last 0.5 s though the
// sound is at 8000 Hz. The 22,050 stereo bytes are 11,025 frames, again 0.5 s. The mixed row adds
// 8000 / 8000 and 8000 / 16,000, as its 16,000 bytes are 8000 samples. For ADPCM, 3999 samples
// from 2000 bytes fits one for the first byte and two for each of the other 1999. An unsupported
// codec leaves 0 whatever data it holds.
INSTANTIATE_TEST_SUITE_P(
    Parts, VocDuration,
    ::testing::Values(
        DurationCase{"OneSecondOf8000Hz", VocWriter().sound(tc_8000, 0, times(8000, 'a')).bytes(), 1.0},
        DurationCase{"SilenceCounts", VocWriter().sound(tc_8000, 0, "").silence(3999, tc_8000).bytes(), 0.5},
        DurationCase{"SilenceAtItsOwnRate", VocWriter().sound(tc_8000, 0, "").silence(9999, tc_20000).bytes(),
                     0.5},
        DurationCase{"AdpcmSamplesAreBytes", VocWriter().sound(tc_8000, 1, times(2000, 'a')).bytes(),
                     3999.0 / 8000},
        DurationCase{"StereoFramesAreTwoBytes",
                     VocWriter().extended(ext_22050, 0, 1).sound(0, 0, times(22050, 'a')).bytes(), 0.5},
        DurationCase{"MixedPartsAtTheirOwnRates",
                     VocWriter()
                         .sound(tc_8000, 0, times(8000, 'a'))
                         .new_sound(16000, 16, 1, 4, times(16000, 'b'))
                         .bytes(),
                     1.5},
        DurationCase{"NothingDecoded", VocWriter().sound(tc_8000, 5, times(8000, 'a')).bytes(), 0.0}),
    testing::CaseName{});

}  // namespace
}  // namespace velmext
