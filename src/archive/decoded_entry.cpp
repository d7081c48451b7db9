#include "archive/decoded_entry.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/failure_sites.hpp"
#include "wave/wave_header.hpp"

namespace velmext {

namespace {

// Generated data (silence, expanded A-law and mu-law, decoded ADPCM) goes out through a
// buffer this large. Copied PCM goes from the archive to the output through
// the output's own copy, which hands the system bytes lined up with their
// place in the file: written from the entry's bytes in memory, it took two to
// three times as long.
constexpr std::size_t render_chunk = 64 * 1024;

}  // namespace

void ensure_copied(const CopyStatus& copied) {
  ensure(copied.read, sites::read_samples);
  ensure(copied.written, sites::copy_samples);
}

void write_decoded_entry(File& output, File& archive, std::uint32_t start, std::span<const std::byte> entry,
                         const VocSummary& summary) {
  const auto data_size = static_cast<std::uint32_t>(summary.data_size);
  ensure(output.write_at(0, build_wave_header(summary.format, data_size)), sites::write_header);

  std::uint64_t at = wave_header_size;
  std::vector<std::byte> chunk;
  VocSegments segments(entry, summary);
  SegmentRenderer renderer(entry);
  while (const auto segment = segments.next()) {
    if (segment->kind == SegmentKind::copy) {
      ensure_copied(output.copy_from(archive, start + segment->offset, at, segment->size));
      at += segment->size;
      continue;
    }
    chunk.resize(render_chunk);
    for (std::uint64_t done = 0; done < segment->size;) {
      const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(render_chunk, segment->size - done));
      const std::span<std::byte> out(chunk.data(), size);
      renderer.render(*segment, done, out);
      ensure(output.write_at(at, out), sites::copy_samples);
      at += size;
      done += size;
    }
  }
  if (wave_pad_size(summary.data_size) != 0) {
    const std::array<std::byte, 1> pad{};
    ensure(output.write_at(at, pad), sites::copy_samples);
  }
}

}  // namespace velmext
