/*
 * Collects a decoded entry into one string by walking its segments in order and rendering each in
 * bounded pieces. A segment of 10000 bytes with the default piece comes out as 4096, 4096 and
 * 1808.
 */
#include "voc_output.hpp"

#include <algorithm>

#include "voc_writer.hpp"

namespace velmext::testing {

std::string decoded_data(std::string_view entry, const VocSummary& summary, std::size_t piece) {
  std::string out;
  VocSegments segments(byte_view(entry), summary);
  while (const std::optional<Segment> segment = segments.next()) {
    // `piece` has to be at least 1, or `done` would never advance.
    for (std::uint64_t done = 0; done < segment->size;) {
      const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(piece, segment->size - done));
      const std::size_t at = out.size();
      out.resize(at + size);
      // The pointer is taken after the resize, which may move the buffer.
      render_segment(byte_view(entry), *segment, done, {reinterpret_cast<std::byte*>(out.data() + at), size});
      done += size;
    }
  }
  return out;
}

}  // namespace velmext::testing

namespace velmext {

void PrintTo(VocStatus status, std::ostream* out) { *out << voc_status_name(status); }

}  // namespace velmext
