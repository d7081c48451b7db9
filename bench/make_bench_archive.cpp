// Writes the archives the benchmark measures. Usage:
//   make_bench_archive large OUTPUT   254 entries of ~4 MiB overlapping in ~21 MiB
//   make_bench_archive small OUTPUT   254 entries of 4 KiB
//   make_bench_archive voc OUTPUT     the large layout, each entry a Creative Voice File of
//                                     8-bit PCM at 22222 Hz, one sound block to its end
//   make_bench_archive adpcm OUTPUT   254 entries of 64 KiB, each a Creative Voice File of
//                                     Creative 4-bit ADPCM at 22222 Hz (a spoken line of 6 s)
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t entries = 254;
constexpr std::uint32_t data_start = 32 * (entries + 1);

void put_le24(std::vector<char>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 3; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFFU);
}

// `length` bytes per entry, entry k starting `stride` bytes after entry k-1.
std::vector<char> build(std::uint32_t length, std::uint32_t stride) {
  const std::uint32_t size = data_start + stride * (entries - 1) + length;
  std::vector<char> archive(size);
  archive[20] = static_cast<char>(entries + 1);
  std::uint32_t state = 12345;
  for (std::uint32_t i = data_start; i < size; ++i) {
    state = state * 1103515245U + 12345U;
    archive[i] = static_cast<char>(state >> 24);
  }
  for (std::uint32_t k = 1; k <= entries; ++k) {
    put_le24(archive, 32 * k + 16, data_start + stride * (k - 1));
    put_le24(archive, 32 * k + 20, length);
  }
  return archive;
}

constexpr char voc_signature[] = "Creative Voice File";
constexpr std::uint32_t voc_header_size = 26;
constexpr std::uint32_t sound_block_header_size = 4;

// Puts a Creative Voice File header and a type 1 block header at the start
// of every entry; the block's samples run to the entry's end. The headers
// of later entries lie among the samples of earlier ones, as any bytes do.
void make_voc_entries(std::vector<char>& archive, std::uint32_t length, std::uint32_t stride, char codec) {
  for (std::uint32_t k = 1; k <= entries; ++k) {
    const std::size_t at = data_start + std::size_t{stride} * (k - 1);
    std::memcpy(&archive[at], voc_signature, 19);
    archive[at + 19] = 0x1A;
    archive[at + 20] = static_cast<char>(voc_header_size);  // the first block's offset
    archive[at + 21] = 0;
    archive[at + 22] = 0x0A;  // version 1.10
    archive[at + 23] = 0x01;
    archive[at + 24] = 0x29;  // its check word, ~0x010A + 0x1234
    archive[at + 25] = 0x11;
    archive[at + 26] = 1;
    put_le24(archive, at + 27, length - voc_header_size - sound_block_header_size);
    archive[at + 30] = static_cast<char>(256 - 45);  // time constant: 1,000,000 / 45 Hz
    archive[at + 31] = codec;                        // 0: 8-bit unsigned PCM, 1: 4-bit ADPCM
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view kind = argc == 3 ? argv[1] : "";
  if (kind != "large" && kind != "small" && kind != "voc" && kind != "adpcm") {
    std::fprintf(stderr, "usage: make_bench_archive large|small|voc|adpcm OUTPUT\n");
    return 2;
  }
  // 254 x 4,227,858 bytes is 1 GiB of samples in all.
  constexpr std::uint32_t large_length = 4227858;
  constexpr std::uint32_t large_stride = 65536;
  constexpr std::uint32_t line_length = 65536;
  std::vector<char> archive = kind == "small"   ? build(4096, 4096)
                              : kind == "adpcm" ? build(line_length, line_length)
                                                : build(large_length, large_stride);
  if (kind == "voc") make_voc_entries(archive, large_length, large_stride, 0);
  if (kind == "adpcm") make_voc_entries(archive, line_length, line_length, 1);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_bench_archive: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
