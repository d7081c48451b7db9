/*
 * Keeps a test archive as one string and edits it in place: a zeroed directory of 32-byte records
 * comes first, and entry data is appended behind it. Edits beyond the end grow the string with
 * zeros, and nothing checks that records, names and data agree, so damaged archives are built with
 * the same calls. Record places go through the tool's own record type, while the expected WAV
 * headers come from separate code here and can therefore disagree with the tool.
 */
#include "archive_builder.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "archive/archive_writer.hpp"

namespace velmext::testing {

namespace {

constexpr std::size_t record_size = 32;
constexpr std::size_t name_size = 16;
constexpr std::size_t title_size = 20;

// The oracle of the expected WAV headers, written independently of the
// tool's own little-endian helpers.
void put_le(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFFU);
}

std::string le(std::uint32_t value, int width) {
  std::string out(static_cast<std::size_t>(width), '\0');
  put_le(out, 0, value, width);
  return out;
}

}  // namespace

// Record 0 holds the title and the count byte, which is why entries count from 1. A count byte of
// 0 still gets one record, so that byte 20 exists to be written.
ArchiveBuilder::ArchiveBuilder(int count_byte)
    : bytes_(record_size * static_cast<std::size_t>(std::max(count_byte, 1)), '\0') {
  bytes_[20] = static_cast<char>(count_byte);
}

ArchiveBuilder& ArchiveBuilder::add_entry(int k, std::string_view data) {
  // Read before the append, since the data will begin where the archive ends now.
  const std::uint32_t start = size();
  append(data);
  return set_record(k, start, static_cast<std::uint32_t>(data.size()));
}

ArchiveBuilder& ArchiveBuilder::set_record(int k, std::uint32_t start, std::uint32_t length) {
  // The tool's own record layout, over whatever bytes the record holds.
  const std::size_t at = record_size * static_cast<std::size_t>(k);
  // Lets a record lie beyond the declared directory: k = 5 needs 192 bytes, though a count byte of
  // 4 reserved only 128. Such a record overwrites part of any entry data already there.
  if (bytes_.size() < at + record_size) bytes_.resize(at + record_size, '\0');
  DirectoryRecord record;
  // Taken after the resize, which may move the string's storage and leave an earlier span
  // dangling.
  const auto bytes = std::as_writable_bytes(std::span(bytes_)).subspan(at, record_size);
  // The record starts from its present bytes, so a name set earlier is carried over instead of
  // being cleared.
  std::copy(bytes.begin(), bytes.end(), record.bytes.begin());
  set_record_place(record, start, length);
  std::copy(record.bytes.begin(), record.bytes.end(), bytes.begin());
  return *this;
}

// A shorter name replaces only its own length; bytes of a longer earlier name stay behind it.
ArchiveBuilder& ArchiveBuilder::set_name(int k, std::string_view name) {
  return write_at(record_size * static_cast<std::size_t>(k),
                  name.substr(0, std::min(name.size(), name_size)));
}

// The cut at 20 bytes keeps a long title from running into the count byte at offset 20.
ArchiveBuilder& ArchiveBuilder::set_title(std::string_view title) {
  return write_at(0, title.substr(0, std::min(title.size(), title_size)));
}

ArchiveBuilder& ArchiveBuilder::write_at(std::size_t offset, std::string_view data) {
  if (bytes_.size() < offset + data.size()) bytes_.resize(offset + data.size(), '\0');
  std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
  return *this;
}

ArchiveBuilder& ArchiveBuilder::append(std::string_view data) {
  bytes_.append(data);
  return *this;
}

ArchiveBuilder& ArchiveBuilder::poke(std::size_t offset, unsigned char byte) {
  if (bytes_.size() <= offset) bytes_.resize(offset + 1, '\0');
  bytes_[offset] = static_cast<char>(byte);
  return *this;
}

// Both bytes are made unsigned first, or a byte of 0x80 and above would be sign-extended into the
// result. Bytes 0x40 0x1F give 0x1F40, which is 8000. The caller keeps offset + 1 inside the data.
std::uint16_t u16_at(std::string_view bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                    static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

std::string expected_header(int channels, int rate, int bits, std::uint32_t data_size) {
  // Bytes per sample frame: 2 channels of 8 bits give 2, and at rate 11025 a byte rate of 22050.
  const auto align = static_cast<std::uint32_t>(channels * bits / 8);
  return "RIFF" + le(36 + data_size, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) +
         le(static_cast<std::uint32_t>(channels), 2) + le(static_cast<std::uint32_t>(rate), 4) +
         le(static_cast<std::uint32_t>(rate) * align, 4) + le(align, 2) +
         le(static_cast<std::uint32_t>(bits), 2) + "data" + le(data_size, 4);
}

std::string expected_wave(int channels, int rate, int bits, std::string_view data) {
  const auto size = static_cast<std::uint32_t>(data.size());
  const std::uint32_t pad = size % 2;
  // Only the RIFF size at offset 4 is replaced. Three data bytes give a RIFF size of 40, a data
  // size of 3 and a file of 48 bytes.
  return expected_header(channels, rate, bits, size).replace(4, 4, le(36 + size + pad, 4)) +
         std::string(data) + std::string(pad, '\0');
}

std::string expected_header_for_option(int option, std::uint32_t data_size) {
  struct Row {
    int channels, rate, bits;
  };
  static constexpr std::array<Row, 7> rows{{{1, 11025, 8},
                                            {2, 5500, 8},
                                            {1, 5500, 16},
                                            {1, 22050, 8},
                                            {2, 11025, 8},
                                            {1, 11025, 16},
                                            {2, 5500, 16}}};
  // The checked access throws for an option outside 1 to 7; option 0 becomes a huge index and is
  // caught as well.
  const Row& row = rows.at(static_cast<std::size_t>(option - 1));
  return expected_header(row.channels, row.rate, row.bits, data_size);
}

std::string pattern_bytes(std::size_t size, unsigned seed) {
  std::string out(size, '\0');
  // A xorshift generator, so the same seed gives the same bytes and a shorter result is the
  // beginning of a longer one. A zero state would stay zero, so the seed must not equal the
  // constant.
  std::uint32_t state = 2463534242U ^ seed;
  for (auto& c : out) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = static_cast<char>(state & 0xFFU);
  }
  return out;
}

}  // namespace velmext::testing
