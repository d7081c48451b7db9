// Writes the archives the benchmark measures. Usage:
//   make_bench_archive large OUTPUT   254 entries of ~4 MiB overlapping in ~21 MiB
//   make_bench_archive huge OUTPUT    254 entries of 16 MiB overlapping in ~50 MB (4.26 GB of outputs)
//   make_bench_archive hugevoc OUTPUT   the huge layout, each entry a Creative Voice File of 8-bit PCM
//   make_bench_archive hugeadpcm OUTPUT the huge layout, each entry a Creative Voice File of 4-bit ADPCM
//   make_bench_archive game OUTPUT    254 spoken lines of 1 to 8 s at 22050 Hz, 8 bits (~26 MB)
//   make_bench_archive small OUTPUT   254 entries of 4 KiB
//   make_bench_archive voc OUTPUT     the large layout, each entry a Creative Voice File of
//                                     8-bit PCM at 22222 Hz, one sound block to its end
//   make_bench_archive adpcm3 OUTPUT  the same in Creative 2.6-bit ADPCM
//   make_bench_archive adpcm2 OUTPUT  the same in Creative 2-bit ADPCM
//   make_bench_archive adpcm OUTPUT   254 entries of 64 KiB, each a Creative Voice File of
//                                     Creative 4-bit ADPCM at 22222 Hz (a spoken line of 6 s)
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "archive_builder.hpp"
#include "wave/little_endian.hpp"

namespace {

constexpr std::uint32_t entries = 254;
constexpr std::uint32_t data_start = 32 * (entries + 1);

using velmext::testing::ArchiveBuilder;

std::uint32_t next_random(std::uint32_t& state) {
  state = state * 1103515245U + 12345U;
  return state >> 8;
}

// `length` bytes per entry, entry k starting `stride` bytes after entry k-1.
ArchiveBuilder build(std::uint32_t length, std::uint32_t stride) {
  ArchiveBuilder archive(static_cast<int>(entries + 1));
  std::string samples(stride * (entries - 1) + length, '\0');
  std::uint32_t state = 12345;
  for (char& sample : samples) sample = static_cast<char>(next_random(state) >> 16);
  archive.append(samples);
  for (std::uint32_t k = 1; k <= entries; ++k) {
    archive.set_record(static_cast<int>(k), data_start + stride * (k - 1), length);
  }
  return archive;
}

// Entries one behind the other, as a game's lines lie: each 1 to 8 seconds
// at 22050 Hz, 8 bits.
ArchiveBuilder build_game() {
  ArchiveBuilder archive(static_cast<int>(entries + 1));
  std::uint32_t state = 4242;
  for (std::uint32_t k = 1; k <= entries; ++k) {
    std::string samples(22050 + next_random(state) % (7 * 22050), '\0');
    for (char& sample : samples) sample = static_cast<char>(next_random(state) >> 16);
    archive.add_entry(static_cast<int>(k), samples);
  }
  return archive;
}

constexpr char voc_signature[] = "Creative Voice File";
constexpr std::uint32_t voc_header_size = 26;
constexpr std::uint32_t sound_block_header_size = 4;

// Puts a Creative Voice File header and a type 1 block header at the start
// of every entry; the block's samples run to the entry's end. The headers
// of later entries lie among the samples of earlier ones, as any bytes do.
void make_voc_entries(ArchiveBuilder& archive, std::uint32_t length, std::uint32_t stride, char codec) {
  std::string head(voc_header_size + sound_block_header_size + 2, '\0');
  const auto fields = std::as_writable_bytes(std::span(head));
  head.replace(0, 19, voc_signature);
  head[19] = 0x1A;
  velmext::little_endian::write_u16(fields, 20, voc_header_size);  // the first block's offset
  velmext::little_endian::write_u16(fields, 22, 0x010A);           // version 1.10
  velmext::little_endian::write_u16(fields, 24, 0x1129);           // its check word, ~0x010A + 0x1234
  head[26] = 1;
  velmext::little_endian::write_u24(fields, 27, length - voc_header_size - sound_block_header_size);
  head[30] = static_cast<char>(256 - 45);  // time constant: 1,000,000 / 45 Hz
  head[31] = codec;                        // 0: 8-bit unsigned PCM, 1, 2, 3: 4-, 2.6-, 2-bit ADPCM
  for (std::uint32_t k = 1; k <= entries; ++k)
    archive.write_at(data_start + std::size_t{stride} * (k - 1), head);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view kind = argc == 3 ? argv[1] : "";
  if (kind != "large" && kind != "huge" && kind != "hugevoc" && kind != "hugeadpcm" && kind != "game" &&
      kind != "small" && kind != "voc" && kind != "adpcm" && kind != "adpcm3" && kind != "adpcm2") {
    std::fprintf(
        stderr,
        "usage: make_bench_archive large|huge|hugevoc|hugeadpcm|game|small|voc|adpcm|adpcm3|adpcm2 OUTPUT\n");
    return 2;
  }
  // 254 x 4,227,858 bytes is 1 GiB of samples in all.
  constexpr std::uint32_t large_length = 4227858;
  constexpr std::uint32_t large_stride = 65536;
  constexpr std::uint32_t line_length = 65536;
  constexpr std::uint32_t longest_entry = 0xFFFFFF;  // 24 bits
  ArchiveBuilder archive = kind == "small"             ? build(4096, 4096)
                           : kind.starts_with("adpcm") ? build(line_length, line_length)
                           : kind.starts_with("huge")  ? build(longest_entry, large_stride * 2)
                           : kind == "game"            ? build_game()
                                                       : build(large_length, large_stride);
  if (kind == "voc") make_voc_entries(archive, large_length, large_stride, 0);
  if (kind == "adpcm") make_voc_entries(archive, line_length, line_length, 1);
  if (kind == "adpcm3") make_voc_entries(archive, line_length, line_length, 2);
  if (kind == "adpcm2") make_voc_entries(archive, line_length, line_length, 3);
  if (kind == "hugevoc") make_voc_entries(archive, longest_entry, large_stride * 2, 0);
  if (kind == "hugeadpcm") make_voc_entries(archive, longest_entry, large_stride * 2, 1);
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(archive.bytes().data(), static_cast<std::streamsize>(archive.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_bench_archive: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
