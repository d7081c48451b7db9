// Arbitrary bytes as a WAV file to pack ("RIFF", a size and "WAVE" put in
// front unless they start like one). The reader must read only from the
// first chunk on and never start a read past the file's end, find samples
// only inside the file behind a "data" chunk header that states their size,
// and take a format only when it is PCM of a width it knows; the samples it
// finds, converted into one of the seven formats, must fill whole frames of
// that format.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "wave/little_endian.hpp"
#include "wave/sample_conversion.hpp"
#include "wave/wave_reader.hpp"

namespace {

using namespace velmext;

constexpr std::string_view lead = "RIFF\x10\0\0\0WAVE";

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::byte> file;
  const auto* bytes = reinterpret_cast<const std::byte*>(data);
  if (!starts_like_wave(std::span(bytes, size))) {
    for (const char c : std::string_view(lead.data(), 12)) file.push_back(static_cast<std::byte>(c));
  }
  file.insert(file.end(), bytes, bytes + size);

  std::size_t reads = 0;
  const ReadAt read = [&](std::uint64_t offset, std::span<std::byte> out) {
    ++reads;
    check(offset >= wave_signature_size && offset < file.size());
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = offset + i < file.size() ? file[offset + i] : std::byte{0};
  };
  const WaveLayout layout = read_wave_layout(read, file.size());
  // One header read a chunk, and one format read.
  check(reads <= file.size() / 8 + 2);
  if (layout.fault != WaveFault::none) return 0;

  check(layout.data_offset >= wave_signature_size + 8);
  check(layout.data_offset + layout.data_size <= file.size());
  check(layout.data_size == layout.declared_size);
  const std::span<const std::byte> all(file);
  check(std::memcmp(file.data() + layout.data_offset - 8, "data", 4) == 0);
  check(little_endian::read_u32(all, layout.data_offset - 4) == layout.declared_size);
  const WaveFormat& format = layout.format;
  check(format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
  check(format.channels > 0 && format.rate > 0);

  // Conversion of a short stretch at a rate that keeps it short.
  if (!sample_conversion_available() || format.rate < 1000 || format.rate > 200000) return 0;
  const std::size_t taken = std::min<std::size_t>(layout.data_size, 4096);
  const auto samples = all.subspan(layout.data_offset, taken);
  for (const SampleFormat& row : sample_formats) {
    const WaveFormat to = format_of_option(*OptionCode::from_char(row.option_code));
    const std::vector<std::byte> converted = convert_samples(samples, format, to);
    check(converted.size() % block_align_of(to) == 0);
    const std::uint64_t frames = taken / block_align_of(format);
    check(converted.size() / block_align_of(to) <= frames * to.rate / format.rate + 2);
  }
  return 0;
}
