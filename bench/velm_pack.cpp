// Packs files into a VELM archive, one entry per file in order, each record
// named after its file (the first 16 bytes of the base name). Usage:
//   velm_pack ARCHIVE FILE...      (at most 254 files, 16 MiB of data)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t max_entries = 254;
constexpr std::uint32_t max_offset = 0xFFFFFF;

void put_le24(std::vector<char>& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 3; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFFU);
}

bool read_file(const char* path, std::vector<char>& into) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  into.resize(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(into.data(), static_cast<std::streamsize>(into.size()));
  return static_cast<bool>(in);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t count = argc > 2 ? static_cast<std::size_t>(argc - 2) : 0;
  if (count == 0 || count > max_entries) {
    std::fprintf(stderr, "usage: velm_pack ARCHIVE FILE... (1 to %zu files)\n", max_entries);
    return 2;
  }
  std::vector<char> archive(32 * (count + 1), '\0');
  std::copy_n("VELM", 4, archive.begin());
  archive[20] = static_cast<char>(count + 1);
  for (std::size_t k = 1; k <= count; ++k) {
    const char* path = argv[k + 1];
    std::vector<char> data;
    if (!read_file(path, data)) {
      std::fprintf(stderr, "velm_pack: cannot read %s\n", path);
      return 1;
    }
    if (archive.size() + data.size() > max_offset || data.size() > max_offset) {
      std::fprintf(stderr, "velm_pack: %s does not fit below 16 MiB\n", path);
      return 1;
    }
    const std::string full(path);
    const std::string base = full.substr(full.find_last_of('/') + 1);
    std::copy_n(base.begin(), std::min<std::size_t>(base.size(), 16),
                archive.begin() + static_cast<long>(32 * k));
    put_le24(archive, 32 * k + 16, static_cast<std::uint32_t>(archive.size()));
    put_le24(archive, 32 * k + 20, static_cast<std::uint32_t>(data.size()));
    archive.insert(archive.end(), data.begin(), data.end());
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "velm_pack: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
