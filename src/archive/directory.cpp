#include "archive/directory.hpp"

#include "platform/file.hpp"

namespace velmext {

namespace {

constexpr std::size_t entry_offset_field = 16;
constexpr std::size_t entry_length_field = 20;

std::uint32_t u24_at(const DirectoryRecord& record, std::size_t at) {
  return std::to_integer<std::uint32_t>(record.bytes[at]) |
         std::to_integer<std::uint32_t>(record.bytes[at + 1]) << 8U |
         std::to_integer<std::uint32_t>(record.bytes[at + 2]) << 16U;
}

}  // namespace

ArchiveEntry decode_directory_record(const DirectoryRecord& record) {
  const std::uint32_t start = u24_at(record, entry_offset_field);
  return {start, start + u24_at(record, entry_length_field)};
}

Result<std::int16_t> read_entry_count(File& archive) {
  std::array<std::byte, 1> count{};
  if (const Status s = archive.read_at(entry_count_offset, count); s != ErrorKind::none) return s;
  return static_cast<std::int16_t>(std::to_integer<int>(count[0]) - 1);
}

}  // namespace velmext
