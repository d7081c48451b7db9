#include "archive/decoded_entry.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/copy_buffer.hpp"
#include "platform/failure_sites.hpp"
#include "wave/wave_header.hpp"

namespace velmext {

namespace {

// Generated data (the header, silence, expanded A-law and mu-law, decoded
// ADPCM) is gathered into chunks this large and written a chunk at a time,
// each lying in memory at the same offset within a page as its place in
// the file, as the output's own copy hands the system its bytes: at
// another offset, writing took about twice as long. Copied PCM goes from
// the archive to the output through that copy.
constexpr std::size_t render_chunk = 64 * 1024;

class ChunkedOutput {
 public:
  ChunkedOutput(File& output, std::vector<std::byte>& storage) : output_(output), storage_(storage) {
    storage_.resize(render_chunk + CopyBuffer::page);
  }

  // Room for the next bytes, up to the end of the chunk; taken by commit().
  std::span<std::byte> room() { return {chunk() + used_, render_chunk - used_}; }
  void commit(std::size_t count) {
    used_ += count;
    if (used_ == render_chunk) flush();
  }
  void append(std::span<const std::byte> bytes) {
    while (!bytes.empty()) {
      const std::span<std::byte> free = room();
      const std::size_t count = std::min(free.size(), bytes.size());
      std::copy_n(bytes.begin(), count, free.begin());
      bytes = bytes.subspan(count);
      commit(count);
    }
  }
  // Writes what is gathered.
  void flush() {
    if (used_ > 0) {
      ensure(output_.write_at(start_, std::span(chunk(), used_)),
             start_ == 0 ? sites::write_header : sites::copy_samples);
    }
    start_ += used_;
    used_ = 0;
  }
  std::uint64_t position() const { return start_ + used_; }
  // Past bytes written some other way; nothing may be gathered.
  void skip(std::uint64_t count) { start_ += count; }

 private:
  // Where the chunk begins in the storage: at its file offset's place within a page.
  std::byte* chunk() {
    const auto base = reinterpret_cast<std::uintptr_t>(storage_.data());
    const std::size_t page = CopyBuffer::page;
    return storage_.data() + (page - base % page + start_ % page) % page;
  }

  File& output_;
  std::vector<std::byte>& storage_;
  std::uint64_t start_ = 0;  // the file offset of the chunk's first byte
  std::size_t used_ = 0;
};

}  // namespace

void ensure_copied(const CopyStatus& copied) {
  ensure(copied.read, sites::read_samples);
  ensure(copied.written, sites::copy_samples);
}

void write_decoded_entry(File& output, File& archive, std::uint32_t start, VocBytes& entry,
                         const VocSummary& summary, std::vector<std::byte>& chunk) {
  const auto data_size = static_cast<std::uint32_t>(summary.data_size);
  ChunkedOutput out(output, chunk);
  out.append(build_wave_header(summary.format, data_size));
  VocSegments segments(entry, summary);
  SegmentRenderer renderer(entry);
  while (const auto segment = segments.next()) {
    if (segment->kind == SegmentKind::copy) {
      out.flush();
      ensure_copied(output.copy_from(archive, start + segment->offset, out.position(), segment->size));
      out.skip(segment->size);
      continue;
    }
    for (std::uint64_t done = 0; done < segment->size;) {
      const std::span<std::byte> free = out.room();
      const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(free.size(), segment->size - done));
      renderer.render(*segment, done, free.first(size));
      out.commit(size);
      done += size;
    }
  }
  if (wave_pad_size(summary.data_size) != 0) {
    const std::array<std::byte, 1> pad{};
    out.append(pad);
  }
  out.flush();
}

}  // namespace velmext
