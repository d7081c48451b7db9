// Writes the archives the benchmark measures. Usage:
//   make_bench_archive large OUTPUT   254 entries of ~4 MiB overlapping in ~21 MiB
//   make_bench_archive small OUTPUT   254 entries of 4 KiB
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[1], "large") != 0 && std::strcmp(argv[1], "small") != 0)) {
    std::fprintf(stderr, "usage: make_bench_archive large|small OUTPUT\n");
    return 2;
  }
  // 254 x 4,227,858 bytes is 1 GiB of samples in all.
  const bool large = std::strcmp(argv[1], "large") == 0;
  const std::vector<char> archive = large ? build(4227858, 65536) : build(4096, 4096);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_bench_archive: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
