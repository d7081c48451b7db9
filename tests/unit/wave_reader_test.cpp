/*
 * Builds small RIFF/WAVE files in memory and checks what the reader makes of them: where the
 * samples lie, how many bytes they take and in which format, or which fault stops it. The helpers
 * nest, with little-endian fields inside chunk bodies, bodies inside chunks and chunks inside the
 * RIFF frame, so a case can bend one layer and leave the others well formed. The finished string
 * reaches the reader through a callback in place of a file. Two further tests cover the signature
 * check and the tie between formats and option codes.
 */
#include "wave/wave_reader.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "archive_builder.hpp"
#include "case_name.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

// Writes the low `width` bytes, least significant first, and drops what lies above them: le(22, 2)
// gives the bytes 16 00 in hex.
std::string le(std::uint32_t value, int width) {
  std::string out;
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
  return out;
}

// The size field counts the body without its pad byte: a body of "xyz" stores 3 but takes 12 bytes
// with header and pad.
std::string chunk(std::string_view id, std::string_view body, bool pad = true) {
  std::string out = std::string(id) + le(static_cast<std::uint32_t>(body.size()), 4) + std::string(body);
  if (pad && body.size() % 2 == 1) out.push_back('\0');
  return out;
}

// Frame size and byte rate are derived from the rest: 11025 Hz mono at 16 bits gives 2 and 22050.
// The division rounds down, so 12-bit mono gets a frame of 1 byte.
std::string format_body(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  const std::uint32_t align = channels * bits / 8U;
  return le(tag, 2) + le(channels, 2) + le(rate, 4) + le(rate * align, 4) + le(align, 2) + le(bits, 2);
}

// The stored size covers "WAVE" and the chunks but not the 8 bytes before them: with no chunks it
// is 4, in a file of 12 bytes.
std::string riff(std::string_view chunks) {
  return "RIFF" + le(static_cast<std::uint32_t>(chunks.size() + 4), 4) + "WAVE" + std::string(chunks);
}

// Bytes past the end read as zero and the callback reports no error, so a short file shows itself
// through the size passed beside it.
WaveLayout layout_of(const std::string& file) {
  const ReadAt read = [&](std::uint64_t offset, std::span<std::byte> out) {
    for (std::size_t i = 0; i < out.size(); ++i) {
      out[i] = offset + i < file.size() ? static_cast<std::byte>(file[offset + i]) : std::byte{0};
    }
  };
  return read_wave_layout(read, file.size());
}

const std::string plain_format = chunk("fmt ", format_body(1, 1, 11025, 16));

struct LayoutCase {
  const char* name;
  std::string file;
  WaveFault fault;
  std::uint64_t data_offset;
  std::uint64_t data_size;
};

class WaveLayouts : public ::testing::TestWithParam<LayoutCase> {};

// On a fault the offset and size are not compared, so those rows hold zeros. A good row must use
// 11025 Hz mono at 16 bits, because that format is fixed here.
TEST_P(WaveLayouts, FindTheSamplesOrTheFault) {
  const LayoutCase& c = GetParam();
  const WaveLayout layout = layout_of(c.file);
  EXPECT_EQ(layout.fault, c.fault) << fault_text(layout);
  if (c.fault == WaveFault::none) {
    EXPECT_EQ(layout.data_offset, c.data_offset);
    EXPECT_EQ(layout.data_size, c.data_size);
    EXPECT_EQ(layout.format, (WaveFormat{11025, 1, 16}));
  }
}

// Offsets count from the start of the file: 12 bytes of RIFF header, 24 of format chunk and 8 of
// data header give 44. The extensible format body is 40 bytes long, which moves the samples to 68.
// CutShort keeps 46 of 48 bytes, so two of the four sample bytes are gone.
INSTANTIATE_TEST_SUITE_P(
    Reader, WaveLayouts,
    ::testing::Values(
        LayoutCase{"Plain", riff(plain_format + chunk("data", "abcd")), WaveFault::none, 44, 4},
        LayoutCase{"DataBeforeFormat", riff(chunk("data", "abcd") + plain_format), WaveFault::none, 20, 4},
        LayoutCase{
            "ChunksBetween",
            riff(chunk("LIST", "xyz") + plain_format + chunk("fact", "1234") + chunk("data", "abcdef")),
            WaveFault::none, 68, 6},
        // The tool's own output of an odd entry: no pad byte behind the data.
        LayoutCase{"OddLastChunkWithoutItsPad", riff(plain_format + chunk("data", "abc", false)),
                   WaveFault::none, 44, 3},
        LayoutCase{"PartialLastFrame", riff(plain_format + chunk("data", "abcde")), WaveFault::none, 44, 5},
        LayoutCase{"EmptyData", riff(plain_format + chunk("data", "")), WaveFault::none, 44, 0},
        LayoutCase{"Extensible",
                   riff(chunk("fmt ", format_body(0xFFFE, 1, 11025, 16) + le(22, 2) + le(16, 2) + le(4, 4) +
                                          le(1, 2) + std::string(14, 'g')) +
                        chunk("data", "ab")),
                   WaveFault::none, 68, 2},
        LayoutCase{"CutShort", riff(plain_format + chunk("data", "abcd")).substr(0, 46),
                   WaveFault::data_cut_short, 0, 0},
        LayoutCase{"NoData", riff(plain_format), WaveFault::no_data_chunk, 0, 0},
        LayoutCase{"NoFormat", riff(chunk("data", "ab")), WaveFault::no_format_chunk, 0, 0},
        LayoutCase{"ShortFormat", riff(chunk("fmt ", "abcd") + chunk("data", "ab")),
                   WaveFault::no_format_chunk, 0, 0},
        LayoutCase{"FormatCutByTheEnd", riff(plain_format).substr(0, 30), WaveFault::no_format_chunk, 0, 0},
        LayoutCase{"Float", riff(chunk("fmt ", format_body(3, 1, 11025, 32)) + chunk("data", "ab")),
                   WaveFault::not_pcm, 0, 0},
        LayoutCase{"TwelveBits", riff(chunk("fmt ", format_body(1, 1, 11025, 12)) + chunk("data", "ab")),
                   WaveFault::unusual_width, 0, 0},
        LayoutCase{"NoChannels", riff(chunk("fmt ", format_body(1, 0, 11025, 16)) + chunk("data", "ab")),
                   WaveFault::unusual_width, 0, 0},
        // A chunk size that points far past the end ends the walk.
        LayoutCase{"HugeChunkBeforeData",
                   riff(plain_format + "JUNK" + le(0xFFFFFFF0U, 4) + chunk("data", "ab")),
                   WaveFault::no_data_chunk, 0, 0}),
    velmext::testing::CaseName{});

TEST(WaveSignature, NeedsRiffAndWave) {
  // The span points into `text`; a temporary passed here lives until the end of the full
  // expression, which includes the check.
  const auto bytes = [](const std::string& text) {
    return std::span(reinterpret_cast<const std::byte*>(text.data()), text.size());
  };
  EXPECT_TRUE(starts_like_wave(bytes(riff(""))));
  EXPECT_FALSE(starts_like_wave(bytes("RIFF" + le(4, 4) + "AVI ")));
  EXPECT_FALSE(starts_like_wave(bytes("Creative Voice File")));
  EXPECT_FALSE(starts_like_wave(bytes("RIFF")));
}

TEST(WaveFormats, TextAndTheSevenFormats) {
  EXPECT_EQ(format_text({44100, 2, 16}), "16 bit stereo, 44100 Hz");
  EXPECT_EQ(format_text({22050, 1, 8}), "8 bit mono, 22050 Hz");
  EXPECT_EQ(format_text({48000, 6, 24}), "24 bit 6 channels, 48000 Hz");
  // The round trip also demands that no two rows share a format, since the way back could then
  // return just one of their codes.
  for (const SampleFormat& row : sample_formats) {
    const OptionCode code = *OptionCode::from_char(row.option_code);
    EXPECT_EQ(option_of_format(format_of_option(code)), code) << row.option_code;
  }
  EXPECT_EQ(option_of_format({44100, 2, 16}), std::nullopt);
  EXPECT_EQ(option_of_format({11025, 1, 24}), std::nullopt);
}

}  // namespace
}  // namespace velmext
