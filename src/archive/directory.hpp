// The layout of a VELM speech archive as far as the tool reads it: the entry
// count byte at offset 20 and 32-byte directory records from offset 32.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/status.hpp"

namespace velmext {

class File;

inline constexpr std::uint32_t directory_start = 32;
inline constexpr std::uint32_t directory_record_size = 32;
inline constexpr std::uint32_t entry_count_offset = 20;

struct DirectoryRecord {
  std::array<std::byte, directory_record_size> bytes{};
};

struct ArchiveEntry {
  std::uint32_t start = 0;  // offset of the first byte
  std::uint32_t end = 0;    // offset just past the last byte
};

ArchiveEntry decode_directory_record(const DirectoryRecord& record);

// The entry count byte minus one: -1 to 254.
Result<std::int16_t> read_entry_count(File& archive);

}  // namespace velmext
