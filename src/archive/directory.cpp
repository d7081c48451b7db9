/*
 * Reads the count byte once at construction and a 32-byte record at each request, while a record's
 * extent and name are decoded by free functions that touch no file.
 */
#include "archive/directory.hpp"

#include "platform/file.hpp"
#include "wave/little_endian.hpp"

namespace velmext {

namespace {

constexpr std::size_t entry_offset_field = 16;
constexpr std::size_t entry_length_field = 20;
constexpr std::size_t record_name_size = 16;

}  // namespace

// The second field is a length, not an end: start 0x100 and length 0x20 give the end 0x120. Two
// 24-bit values cannot overflow the 32-bit sum.
ArchiveEntry decode_directory_record(const DirectoryRecord& record) {
  const std::uint32_t start = little_endian::read_u24(record.bytes, entry_offset_field);
  return {start, start + little_endian::read_u24(record.bytes, entry_length_field)};
}

std::optional<std::string> record_name(const DirectoryRecord& record) {
  std::string name;
  // A name that fills all 16 bytes has no NUL, so the size bound must end the loop too.
  for (std::size_t i = 0; i < record_name_size && record.bytes[i] != std::byte{0}; ++i) {
    const auto c = std::to_integer<unsigned char>(record.bytes[i]);
    if (c < 0x20 || c > 0x7E) return std::nullopt;
    name.push_back(static_cast<char>(c));
  }
  if (name.empty()) return std::nullopt;
  return name;
}

Result<std::int16_t> read_entry_count(File& archive) {
  std::array<std::byte, 1> count{};
  if (const Status s = archive.read_at(entry_count_offset, count); s != ErrorKind::none) return s;
  return static_cast<std::int16_t>(std::to_integer<int>(count[0]) - 1);
}

ArchiveDirectory::ArchiveDirectory(File& archive, DirectorySites sites)
    : archive_(archive), sites_(sites), entry_count_(take(read_entry_count(archive), sites.count)) {}

DirectoryRecord ArchiveDirectory::record(int number) const {
  DirectoryRecord record;
  // Entries are numbered from 1, so entry 3 lies at 32 + 2 * 32 = 96; number 0 would land on
  // offset 0, ahead of the directory.
  const auto offset = directory_start + static_cast<std::uint32_t>(number - 1) * directory_record_size;
  ensure(archive_.read_at(offset, record.bytes), sites_.record);
  return record;
}

}  // namespace velmext
