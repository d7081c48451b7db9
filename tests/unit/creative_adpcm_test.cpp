// Creative ADPCM as --decode writes it: the bytes of a block, the samples
// the sound card plays for them.
#include "decode/creative_adpcm.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "decode/voc_decoder.hpp"
#include "plain_adpcm.hpp"
#include "voc_writer.hpp"

namespace velmext {
namespace {

using testing::byte_view;
using testing::decoded_data;
using testing::VocWriter;
using velmext::testing::PrintTo;

constexpr std::uint8_t tc_8000 = 0x83;

std::string bytes_of(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out += static_cast<char>(v);
  return out;
}

struct VectorCase {
  const char* name;
  std::uint8_t codec;   // 1: 4-bit, 2: 2.6-bit, 3: 2-bit
  std::string data;     // the block's data: the reference byte, then codes
  std::string samples;  // what the card plays
};

// Bits a sample that a type 9 block states for the codec.
std::uint8_t stated_bits(std::uint8_t codec) { return codec == 1 ? 4 : codec == 2 ? 3 : 2; }

class AdpcmVectors : public ::testing::TestWithParam<VectorCase> {};

TEST_P(AdpcmVectors, DecodeInBothSoundBlockTypes) {
  const VectorCase& c = GetParam();
  for (const std::string& entry :
       {VocWriter().sound(tc_8000, c.codec, c.data).bytes(),
        VocWriter().new_sound(8000, stated_bits(c.codec), 1, c.codec, c.data).bytes()}) {
    const VocSummary summary = summarize_voc(byte_view(entry));
    ASSERT_EQ(summary.status, VocStatus::decoded);
    EXPECT_EQ(summary.format, (WaveFormat{8000, 1, 8}));
    EXPECT_EQ(summary.codec, c.codec);
    EXPECT_EQ(summary.data_size, c.samples.size());
    EXPECT_EQ(decoded_data(entry, summary), c.samples);
    // Pieces that start inside a byte's codes go on from the same state.
    EXPECT_EQ(decoded_data(entry, summary, 1), c.samples);
    EXPECT_EQ(decoded_data(entry, summary, 2), c.samples);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, AdpcmVectors,
    ::testing::Values(
        // Published vectors.
        VectorCase{"Published4Bit", 1, bytes_of({0x80, 0x77, 0x77}), bytes_of({128, 135, 150, 180, 240})},
        VectorCase{"Published2Bit", 3, bytes_of({0x80, 0x55, 0x55}),
                   bytes_of({128, 129, 132, 138, 150, 174, 222, 255, 255})},
        VectorCase{"Published2_6Bit", 2, bytes_of({0x80, 0x6F}), bytes_of({128, 131, 138, 132})},
        VectorCase{"Published4BitZeroCodesHold", 1, bytes_of({0xC0, 0x00, 0x00}),
                   bytes_of({192, 192, 192, 192, 192})},
        // The reference byte alone is one sample.
        VectorCase{"ReferenceOnly", 1, bytes_of({0x42}), bytes_of({0x42})},
        // Clamped at 255 and at 0, the step still growing.
        VectorCase{"4BitStopsAt255", 1, bytes_of({0x80, 0x77, 0x77, 0x77}),
                   bytes_of({128, 135, 150, 180, 240, 255, 255})},
        VectorCase{"4BitStopsAt0", 1, bytes_of({0x10, 0xFF, 0xFF}), bytes_of({16, 9, 0, 0, 0})},
        VectorCase{"4BitDownFromTheTop", 1, bytes_of({0xFF, 0x88, 0x88}),
                   bytes_of({255, 255, 255, 255, 255})},
        VectorCase{"2BitStopsAt0", 3, bytes_of({0x08, 0xFF}), bytes_of({8, 7, 4, 0, 0})},
        VectorCase{"2BitDownward", 3, bytes_of({0xF7, 0xFF}), bytes_of({247, 246, 243, 237, 225})},
        VectorCase{"2_6BitStopsAt255", 2, bytes_of({0x80, 0x6D, 0x6D, 0x6D}),
                   bytes_of({128, 131, 138, 144, 158, 186, 210, 255, 255, 255})},
        // Steps double up to the cap (8, 32 and 16) and no further.
        VectorCase{"4BitStepCappedAt8", 1, bytes_of({0x00, 0x77, 0x77, 0x77}),
                   bytes_of({0, 7, 22, 52, 112, 172, 232})},
        VectorCase{"2BitStepCappedAt32", 3, bytes_of({0x00, 0x55, 0x55, 0x55}),
                   bytes_of({0, 1, 4, 10, 22, 46, 94, 142, 190, 238, 255, 255, 255})},
        // The third code of a byte has a 1-bit magnitude and never doubles the step.
        VectorCase{"2_6BitStepCappedAt16", 2, bytes_of({0x00, 0x6D, 0x6D, 0x6D}),
                   bytes_of({0, 3, 10, 16, 30, 58, 82, 138, 194, 218})},
        VectorCase{"2_6BitDownward", 2, bytes_of({0x80, 0xFF, 0xFF}),
                   bytes_of({128, 125, 118, 112, 98, 70, 46})},
        // A zero magnitude halves the step: up by 7, then by 1 (half of 2).
        VectorCase{"4BitStepDecays", 1, bytes_of({0x80, 0x70, 0x70}), bytes_of({128, 135, 136, 143, 144})},
        VectorCase{"4BitStepDecaysDownward", 1, bytes_of({0x80, 0xF0, 0xF0, 0xF0}),
                   bytes_of({128, 121, 122, 115, 116, 109, 110})},
        VectorCase{"4BitStepDecaysTwice", 1, bytes_of({0x80, 0x77, 0x77, 0x00}),
                   bytes_of({128, 135, 150, 180, 240, 244, 246})},
        // Sign bits with zero magnitudes at the smallest step change nothing.
        VectorCase{"2_6BitZeroMagnitudes", 2, bytes_of({0x80, 0x92, 0x92, 0x92}), std::string(10, '\x80')},
        VectorCase{"2BitZeroCodesHold", 3, bytes_of({0x80, 0x00}), std::string(5, '\x80')}),
    testing::CaseName{});

struct StreamCase {
  const char* name;
  std::string entry;
  std::string samples;
};

class AdpcmStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(AdpcmStreams, ReferenceBytesStartEachSoundBlock) {
  const StreamCase& c = GetParam();
  const VocSummary summary = summarize_voc(byte_view(c.entry));
  ASSERT_EQ(summary.status, VocStatus::decoded);
  EXPECT_EQ(summary.data_size, c.samples.size());
  EXPECT_EQ(decoded_data(c.entry, summary), c.samples);
  EXPECT_EQ(decoded_data(c.entry, summary, 3), c.samples);
}

const std::string published_4bit = bytes_of({128, 135, 150, 180, 240});

INSTANTIATE_TEST_SUITE_P(
    Blocks, AdpcmStreams,
    ::testing::Values(
        // A continuation goes on with the state: no reference byte.
        StreamCase{"Continuation", VocWriter().sound(tc_8000, 1, "\x80\x77").continuation("\x77").bytes(),
                   published_4bit},
        StreamCase{
            "SeveralContinuations",
            VocWriter().sound(tc_8000, 1, "\x80").continuation("\x77").marker(2).continuation("\x77").bytes(),
            published_4bit},
        StreamCase{"ContinuationOfANewFormatBlock",
                   VocWriter().new_sound(8000, 4, 1, 1, "\x80\x77").continuation("\x77").bytes(),
                   published_4bit},
        // The stream's first byte is the reference, also when the block itself is empty.
        StreamCase{"EmptySoundBlockThenContinuation",
                   VocWriter().sound(tc_8000, 1, "").continuation("\x80\x77\x77").bytes(), published_4bit},
        // Each sound block starts again from its own reference byte, step 1.
        StreamCase{"TwoSoundBlocks",
                   VocWriter().sound(tc_8000, 1, "\x80\x77").sound(tc_8000, 1, "\x80\x77").bytes(),
                   bytes_of({128, 135, 150, 128, 135, 150})},
        StreamCase{
            "SoundBlocksOfEachCodec",
            VocWriter()
                .sound(tc_8000, 1, "\x80\x77\x77")
                .sound(tc_8000, 3, "\x80\x55\x55")
                .sound(tc_8000, 2, "\x80\x6F")
                .bytes(),
            published_4bit + bytes_of({128, 129, 132, 138, 150, 174, 222, 255, 255, 128, 131, 138, 132})},
        // Silence between a block and its continuation leaves the state as it was.
        StreamCase{"SilenceInsideTheStream",
                   VocWriter().sound(tc_8000, 1, "\x80\x77").silence(1, tc_8000).continuation("\x77").bytes(),
                   bytes_of({128, 135, 150, 128, 128, 180, 240})},
        // ADPCM and 8-bit PCM write the same format.
        StreamCase{"AdpcmThenPcm", VocWriter().sound(tc_8000, 1, "\x80\x77").sound(tc_8000, 0, "ab").bytes(),
                   bytes_of({128, 135, 150, 'a', 'b'})},
        StreamCase{"ExtendedMonoAdpcm", VocWriter().extended(33536, 1, 0).sound(0, 0, "\x80\x77\x77").bytes(),
                   published_4bit}),
    testing::CaseName{});

TEST(AdpcmDecoder, GoesOnFromAnyCodeWithTheStateItLeft) {
  const std::string bytes = bytes_of({0x37, 0xC1, 0x5A, 0xE4, 0x0F, 0x99});
  for (const AdpcmCodec codec : {AdpcmCodec::bits4, AdpcmCodec::bits2_6, AdpcmCodec::bits2}) {
    const std::size_t codes = bytes.size() * codes_per_byte(codec);
    std::vector<std::byte> whole(codes);
    AdpcmState state;
    decode_adpcm(codec, byte_view(bytes), 0, state, whole);
    for (std::size_t split = 0; split <= codes; ++split) {
      std::vector<std::byte> pieces(codes);
      AdpcmState going_on;
      decode_adpcm(codec, byte_view(bytes), 0, going_on, std::span(pieces).first(split));
      decode_adpcm(codec, byte_view(bytes), split, going_on, std::span(pieces).subspan(split));
      EXPECT_EQ(pieces, whole) << "split after code " << split;
      EXPECT_EQ(going_on.sample, state.sample);
      EXPECT_EQ(going_on.step_shift, state.step_shift);
    }
  }
}

// Every state the decoder can be in (each sample, each step) and every
// code byte, against the rules decoded code by code: the byte is decoded
// first, where whole bytes go at once, then behind another, where the end
// of the output is near.
TEST(AdpcmDecoder, EveryStateAndByteGiveTheSamplesOfThePlainRules) {
  for (const std::uint8_t number : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}}) {
    const auto codec = number == 1   ? AdpcmCodec::bits4
                       : number == 2 ? AdpcmCodec::bits2_6
                                     : AdpcmCodec::bits2;
    const unsigned cap_shift = number == 1 ? 3 : number == 2 ? 4 : 5;
    int wrong = 0;
    for (unsigned shift = 0; shift <= cap_shift; ++shift) {
      for (int sample = 0; sample < 256; ++sample) {
        for (int byte = 0; byte < 256; ++byte) {
          const std::string bytes = bytes_of({byte, byte ^ 0x5A, 0xC3 ^ byte, byte});
          testing::PlainAdpcmState plain{sample, 1 << shift};
          const std::string expected = testing::plain_adpcm_codes(number, bytes, plain);
          std::string got(expected.size(), '\0');
          AdpcmState state{static_cast<std::uint8_t>(sample), static_cast<std::uint8_t>(shift)};
          decode_adpcm(codec, byte_view(bytes), 0, state, std::as_writable_bytes(std::span(got)));
          if (got == expected && state.sample == plain.sample && (1 << state.step_shift) == plain.step)
            continue;
          if (++wrong <= 3) {
            ADD_FAILURE() << "codec " << int{number} << ", sample " << sample << ", step " << (1 << shift)
                          << ", byte " << byte;
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "codec " << int{number};
  }
}

}  // namespace
}  // namespace velmext
