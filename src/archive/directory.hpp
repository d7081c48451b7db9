// The layout of a VELM speech archive as far as the tool reads it: the entry
// count byte at offset 20 and 32-byte directory records from offset 32, and
// the reader that walks them for both a run and a listing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/failure.hpp"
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

// The record's name: its first 16 bytes up to a NUL, when they are
// printable ASCII and not empty.
std::optional<std::string> record_name(const DirectoryRecord& record);

// The entry count byte minus one: -1 to 254.
Result<std::int16_t> read_entry_count(File& archive);

// Where a failed read of the directory is reported: a run and a listing
// each name their own places.
struct DirectorySites {
  FailSite count;
  FailSite record;
};

// The directory of an opened archive: the count read once, each record read
// when asked for.
class ArchiveDirectory {
 public:
  // Reads the count byte. Throws Failure.
  ArchiveDirectory(File& archive, DirectorySites sites);

  // The count byte minus one: -1 to 254; entries 1 to this exist.
  std::int16_t entry_count() const { return entry_count_; }

  // The record of entry `number` (1 to entry_count()). Throws Failure.
  DirectoryRecord record(int number) const;

  // Calls visit(number, record) for entries 1 to entry_count() in turn,
  // each record read just before its call.
  template <class Visit>
  void for_each_record(Visit&& visit) const {
    for (int number = 1; number <= entry_count_; ++number) visit(number, record(number));
  }

 private:
  File& archive_;
  DirectorySites sites_;
  std::int16_t entry_count_;
};

}  // namespace velmext
