// Packs files into a VELM archive, one entry per file in order, each record
// named after its file (the first 16 bytes of the base name). Usage:
//   velm_pack ARCHIVE FILE...      (at most 254 files, 16 MiB of data)
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "archive_builder.hpp"

namespace {

constexpr std::size_t max_entries = 254;
constexpr std::uint32_t max_offset = 0xFFFFFF;

bool read_file(const char* path, std::string& into) {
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
  velmext::testing::ArchiveBuilder archive(static_cast<int>(count + 1));
  archive.set_title("VELM");
  for (std::size_t k = 1; k <= count; ++k) {
    const char* path = argv[k + 1];
    std::string data;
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
    archive.set_name(static_cast<int>(k), base).add_entry(static_cast<int>(k), data);
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(archive.bytes().data(), static_cast<std::streamsize>(archive.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "velm_pack: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
