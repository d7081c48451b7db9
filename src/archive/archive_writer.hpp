// The one writer of VELM speech archives: the header, the directory of
// records and the entries, laid out and written through the platform's
// files. The pack run, the tests, the demo and the benchmark build their
// archives with it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "archive/directory.hpp"
#include "platform/file.hpp"

namespace velmext {

inline constexpr std::size_t max_archive_entries = 254;
// The largest start and length a record's 24-bit fields hold.
inline constexpr std::uint32_t max_archive_field = 0xFFFFFF;
// Bytes 0 to 15 of a record: the name, NUL-padded.
inline constexpr std::size_t record_name_size = 16;

using ArchiveHeader = std::array<std::byte, directory_start>;

// Byte 20, the count byte: the number of entries plus one.
void set_entry_count(ArchiveHeader& header, std::size_t entries);
// Bytes 16 to 18 and 20 to 22.
void set_record_place(DirectoryRecord& record, std::uint32_t start, std::uint32_t length);
// Bytes 0 to 15: the name cut to 15 bytes, then NULs.
void set_record_name(DirectoryRecord& record, std::string_view name);
// Where the directory of `entries` records ends.
constexpr std::uint64_t directory_end_of(std::size_t entries) {
  return directory_start + std::uint64_t{directory_record_size} * entries;
}

// Why entries cannot be laid out: entry `number` (from 1) would start past
// the reach of a record, or be longer than one holds.
struct LayoutFault {
  enum class Kind : std::uint8_t { starts_too_far, too_long } kind;
  std::size_t number;
  std::uint64_t value;  // the start or the length
};

// The starts of entries of `lengths` laid back to back from `first_start`,
// or the first that does not fit a record.
struct BackToBack {
  std::vector<std::uint32_t> starts;
  std::optional<LayoutFault> fault;
};
BackToBack lay_back_to_back(std::uint64_t first_start, std::span<const std::uint64_t> lengths);

// One entry's bytes: `lead`, then `length` bytes of `file` from `offset`,
// or else `bytes`.
struct EntryContent {
  std::span<const std::byte> lead;
  File* file = nullptr;
  std::uint64_t offset = 0;
  std::span<const std::byte> bytes;
  std::uint32_t length = 0;
};

// A whole archive: its header, its records (which place each entry), the
// bytes between the directory's end and the first entry, and each entry's
// content in record order.
struct ArchiveImage {
  ArchiveHeader header{};
  std::vector<DirectoryRecord> records;
  std::vector<std::byte> gap;
  std::vector<EntryContent> entries;
};

// The header, the directory and the gap as one run of bytes.
std::vector<std::byte> archive_head(const ArchiveImage& image);

// Writes `image` into `output` from offset 0: the head, then every entry at
// the start its record gives, read from its file a buffer's worth at a time.
// Throws Failure.
void write_archive(File& output, const ArchiveImage& image);

// The same in steps, for a writer that opens each entry's file only while
// it is copied: the head (image.entries unused), then one entry at the
// start `record` gives.
void write_archive_head(File& output, const ArchiveImage& image);
void write_archive_entry(File& output, const DirectoryRecord& record, const EntryContent& entry);

}  // namespace velmext
