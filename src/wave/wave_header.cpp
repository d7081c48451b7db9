#include "wave/wave_header.hpp"

#include <string_view>

#include "wave/little_endian.hpp"

namespace velmext {

namespace {

// Stores fields one after another into the header bytes.
class HeaderWriter {
 public:
  explicit HeaderWriter(WaveHeader& bytes) : bytes_(bytes) {}

  void tag(std::string_view four) {
    for (const char c : four) bytes_[at_++] = static_cast<std::byte>(c);
  }
  void u16(std::uint16_t value) {
    little_endian::write_u16(bytes_, at_, value);
    at_ += 2;
  }
  void u32(std::uint32_t value) {
    little_endian::write_u32(bytes_, at_, value);
    at_ += 4;
  }

 private:
  WaveHeader& bytes_;
  std::size_t at_ = 0;
};

// Everything the RIFF chunk holds besides the samples.
constexpr std::uint32_t riff_overhead = 36;
constexpr std::uint32_t format_chunk_size = 16;
constexpr std::uint16_t pcm_format_tag = 1;

// A PCM header; the RIFF size is the caller's, since raw and decoded
// outputs count it differently.
WaveHeader pcm_header(std::uint32_t riff_size, const WaveFormat& format, std::uint32_t data_size) {
  WaveHeader header{};
  HeaderWriter out(header);
  out.tag("RIFF");
  out.u32(riff_size);
  out.tag("WAVE");
  out.tag("fmt ");
  out.u32(format_chunk_size);
  out.u16(pcm_format_tag);
  out.u16(format.channels);
  out.u32(format.rate);
  out.u32(static_cast<std::uint32_t>(byte_rate_of(format)));
  out.u16(static_cast<std::uint16_t>(block_align_of(format)));
  out.u16(format.bits);
  out.tag("data");
  out.u32(data_size);
  return header;
}

}  // namespace

WaveHeader build_wave_header(OptionCode option_code, std::uint32_t data_size) {
  const SampleFormat& row = sample_format_for(option_code);
  return pcm_header(riff_overhead + data_size, {row.sample_rate, row.channels, row.bits_per_sample},
                    data_size);
}

WaveHeader build_wave_header(const WaveFormat& format, std::uint32_t data_size) {
  return pcm_header(riff_overhead + data_size + wave_pad_size(data_size), format, data_size);
}

}  // namespace velmext
