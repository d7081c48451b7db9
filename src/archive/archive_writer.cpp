/*
 * Builds an archive in memory and writes it out at explicit file offsets. Callers first lay out
 * the entries, then store the resulting places in the records. Writing trusts those records: each
 * entry goes to the start decoded from its own record, so the records must be final before the
 * head or an entry is written. Failed reads and writes surface through ensure.
 */
#include "archive/archive_writer.hpp"

#include <algorithm>

#include "platform/failure_sites.hpp"
#include "wave/little_endian.hpp"

namespace velmext {

namespace {

constexpr std::size_t start_field = 16;
constexpr std::size_t length_field = 20;

}  // namespace

void set_entry_count(ArchiveHeader& header, std::size_t entries) {
  // 254 entries store 255, the largest value a byte holds; 255 entries would wrap to 0.
  header[entry_count_offset] = static_cast<std::byte>(entries + 1);
}

void set_record_place(DirectoryRecord& record, std::uint32_t start, std::uint32_t length) {
  little_endian::write_u24(record.bytes, start_field, start);
  little_endian::write_u24(record.bytes, length_field, length);
}

void set_record_name(DirectoryRecord& record, std::string_view name) {
  const std::string_view kept = name.substr(0, std::min(name.size(), record_name_size - 1));
  // Clearing the whole field first removes the tail of a longer earlier name and leaves byte 15
  // NUL.
  std::fill_n(record.bytes.begin(), record_name_size, std::byte{0});
  std::transform(kept.begin(), kept.end(), record.bytes.begin(),
                 [](char c) { return static_cast<std::byte>(c); });
}

BackToBack lay_back_to_back(std::uint64_t first_start, std::span<const std::uint64_t> lengths) {
  BackToBack laid;
  std::uint64_t start = first_start;
  for (std::size_t k = 0; k < lengths.size(); ++k) {
    // Only an entry's start is limited, not its end: one starting at 0xFFFFFF with length 10 fits,
    // but a following entry would start at 0x1000009 and fault.
    if (start > max_archive_field) {
      laid.fault = LayoutFault{LayoutFault::Kind::starts_too_far, k + 1, start};
      return laid;
    }
    if (lengths[k] > max_archive_field) {
      laid.fault = LayoutFault{LayoutFault::Kind::too_long, k + 1, lengths[k]};
      // The starts of the entries before the fault stay in the result.
      return laid;
    }
    laid.starts.push_back(static_cast<std::uint32_t>(start));
    start += lengths[k];
  }
  return laid;
}

std::vector<std::byte> archive_head(const ArchiveImage& image) {
  std::vector<std::byte> head(image.header.begin(), image.header.end());
  for (const DirectoryRecord& record : image.records)
    head.insert(head.end(), record.bytes.begin(), record.bytes.end());
  head.insert(head.end(), image.gap.begin(), image.gap.end());
  return head;
}

void write_archive_head(File& output, const ArchiveImage& image) {
  ensure(output.write_at(0, archive_head(image)), sites::write_archive);
}

void write_archive_entry(File& output, const DirectoryRecord& record, const EntryContent& entry) {
  const std::uint32_t start = decode_directory_record(record).start;
  if (!entry.lead.empty()) ensure(output.write_at(start, entry.lead), sites::write_archive);
  if (entry.file != nullptr) {
    const CopyStatus copied =
        output.copy_from(*entry.file, entry.offset, start + entry.lead.size(), entry.length);
    // Checked before the write, so if both failed the read is reported.
    ensure(copied.read, sites::read_archive_entry);
    ensure(copied.written, sites::copy_archive_entry);
  } else if (!entry.bytes.empty()) {
    ensure(output.write_at(start, entry.bytes), sites::write_archive);
  }
}

void write_archive(File& output, const ArchiveImage& image) {
  write_archive_head(output, image);
  // Needs at least as many records as entries, paired by index.
  for (std::size_t k = 0; k < image.entries.size(); ++k)
    write_archive_entry(output, image.records[k], image.entries[k]);
}

}  // namespace velmext
