#include "wave/wave_header.hpp"

#include <string_view>

namespace velmext {

namespace {

// Stores fields one after another, little-endian, into the header bytes.
class HeaderWriter {
 public:
  explicit HeaderWriter(WaveHeader& bytes) : bytes_(bytes) {}

  void tag(std::string_view four) {
    for (const char c : four) bytes_[at_++] = static_cast<std::byte>(c);
  }
  void u16(std::uint16_t value) { store(value, 2); }
  void u32(std::uint32_t value) { store(value, 4); }

 private:
  void store(std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes_[at_++] = static_cast<std::byte>((value >> (8 * i)) & 0xFFU);
  }

  WaveHeader& bytes_;
  std::size_t at_ = 0;
};

// Everything the RIFF chunk holds besides the samples.
constexpr std::uint32_t riff_overhead = 36;
constexpr std::uint32_t format_chunk_size = 16;
constexpr std::uint16_t pcm_format_tag = 1;

}  // namespace

WaveHeader build_wave_header(OptionCode option_code, std::uint32_t data_size) {
  const SampleFormat& format = sample_format_for(option_code);
  WaveHeader header{};
  HeaderWriter out(header);
  out.tag("RIFF");
  out.u32(riff_overhead + data_size);
  out.tag("WAVE");
  out.tag("fmt ");
  out.u32(format_chunk_size);
  out.u16(pcm_format_tag);
  out.u16(format.channels);
  out.u32(format.sample_rate);
  out.u32(format.byte_rate);
  out.u16(format.block_align);
  out.u16(format.bits_per_sample);
  out.tag("data");
  out.u32(data_size);
  return header;
}

}  // namespace velmext
