/*
 * Derives from the raw archive bytes which range an entry covers and what output it should give. A
 * record's 24-bit start and length become a half-open range, the start moves past a voice file
 * signature where sample data is wanted, and bytes beyond the archive's end read as zero. The
 * functions keep no state and do not check k against the entry count, so a record outside the
 * directory is read like any other.
 */
#include "archive_model.hpp"

#include <algorithm>
#include <string_view>

#include "archive_builder.hpp"

namespace velmext::testing {

namespace {

// Goes from the highest byte down to the lowest, so bytes 0x10 0x27 0x00 give 10000. A byte past
// the archive's end counts as zero, which gives a truncated record a defined value.
std::uint32_t u24(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 3; i-- > 0;) {
    value <<= 8;
    if (at + i < bytes.size()) value |= static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

// Bytes from..to of the archive, zero past its end.
std::string bytes_at(const std::string& archive, std::uint64_t from, std::uint64_t to) {
  std::string out(static_cast<std::size_t>(to - from), '\0');
  // Without this test the subtraction below would wrap for a range that starts past the end. For
  // 100 archive bytes, the range 90 to 120 copies 10 and leaves 20 zeros.
  if (from < archive.size()) {
    const auto held = static_cast<std::size_t>(std::min<std::uint64_t>(to, archive.size()) - from);
    archive.copy(out.data(), held, static_cast<std::size_t>(from));
  }
  return out;
}

struct Range {
  std::uint64_t from;
  std::uint64_t to;
};

// Start and length are each below 2^24, so the end stays below 2^25 and the later casts to 32 bits
// lose nothing.
Range entry_range(const std::string& archive, int k) {
  const std::size_t record = 32 * static_cast<std::size_t>(k);
  const std::uint64_t start = u24(archive, record + 16);
  return {start, start + u24(archive, record + 20)};
}

bool voc_signature_at(const std::string& archive, std::uint64_t start) {
  return bytes_at(archive, start, start + 19) == "Creative Voice File";
}

Range data_range(const std::string& archive, int k) {
  const auto [start, end] = entry_range(archive, k);
  const std::uint64_t from = voc_signature_at(archive, start) ? start + 19 : start;
  // An entry shorter than the signature would end before its data begins. Start 200 with length 10
  // gives 219 and 210, and the larger one makes the range empty.
  return {from, std::max(end, from)};
}

}  // namespace

int model_entry_count(const std::string& archive) {
  // A count byte of 0 also gives -1, the same answer as an archive too short to hold one.
  return archive.size() > 20 ? static_cast<unsigned char>(archive[20]) - 1 : -1;
}

std::string model_entry(const std::string& archive, int k) {
  const Range range = entry_range(archive, k);
  return bytes_at(archive, range.from, range.to);
}

std::string model_entry_in_archive(const std::string& archive, int k) {
  const Range range = entry_range(archive, k);
  // For an entry that starts past the archive's end the smaller end lies before the start; taking
  // the larger of the two yields no bytes.
  return bytes_at(archive, range.from,
                  std::max(range.from, std::min<std::uint64_t>(range.to, archive.size())));
}

std::uint32_t model_data_size(const std::string& archive, int k) {
  const Range range = data_range(archive, k);
  return static_cast<std::uint32_t>(range.to - range.from);
}

std::uint32_t model_entry_size(const std::string& archive, int k) {
  const Range range = entry_range(archive, k);
  return static_cast<std::uint32_t>(range.to - range.from);
}

bool model_is_voice_file(const std::string& archive, int k) {
  return voc_signature_at(archive, entry_range(archive, k).from);
}

// An odd data size gets no pad byte here, and the RIFF size is 36 plus the data size alone.
std::string model_output(const std::string& archive, int k, int channels, int rate, int bits) {
  const Range range = data_range(archive, k);
  return expected_header(channels, rate, bits, static_cast<std::uint32_t>(range.to - range.from)) +
         bytes_at(archive, range.from, range.to);
}

OutputDigest model_output_digest(const std::string& archive, int k, int channels, int rate, int bits) {
  const Range range = data_range(archive, k);
  RunningDigest digest;
  digest.add(expected_header(channels, rate, bits, static_cast<std::uint32_t>(range.to - range.from)));
  const std::uint64_t held_to = std::min<std::uint64_t>(range.to, archive.size());
  if (range.from < held_to) {
    digest.add(std::string_view(archive).substr(static_cast<std::size_t>(range.from),
                                                static_cast<std::size_t>(held_to - range.from)));
  }
  // The larger bound covers both cases. With 100 archive bytes, the range 90 to 120 adds 20 zeros
  // after 10 held bytes, and the range 150 to 170 adds 20 zeros and nothing else.
  digest.add_zeros(range.to - std::max(range.from, held_to));
  return digest.digest();
}

}  // namespace velmext::testing
