#include "archive/entry_extraction.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "archive/archive_sites.hpp"
#include "archive/output_name.hpp"
#include "platform/console.hpp"
#include "wave/wave_header.hpp"

namespace velmext {

namespace {

constexpr std::string_view voc_signature = "Creative Voice File";
static_assert(voc_signature.size() == 19);

DirectoryRecord read_record(File& archive, std::uint32_t offset) {
  DirectoryRecord record;
  ensure(archive.read_at(offset, record.bytes), sites::read_record);
  return record;
}

}  // namespace

std::uint32_t data_start_of(const ArchiveEntry& entry, std::span<const std::byte, 19> first_bytes) {
  const bool is_voc = std::equal(first_bytes.begin(), first_bytes.end(), voc_signature.begin(),
                                 [](std::byte b, char c) { return b == static_cast<std::byte>(c); });
  return is_voc ? entry.start + static_cast<std::uint32_t>(voc_signature.size()) : entry.start;
}

std::uint32_t data_size_of(const ArchiveEntry& entry, std::uint32_t data_start) {
  return entry.end > data_start ? entry.end - data_start : 0;
}

void extract_entry(const EntrySource& source, int entry_number, std::uint32_t record_offset,
                   Platform& platform) {
  File& archive = source.archive;
  const ArchiveEntry entry = decode_directory_record(read_record(archive, record_offset));
  const std::string output_name = make_output_name(source.output_stem, entry_number);
  ensure(write_line(platform.console, "Writing " + as_shown(platform.console, output_name) + "..."),
         sites::announce_output);

  const auto output = take(platform.files.open_output(output_name), sites::open_output);
  std::array<std::byte, voc_signature.size()> first_bytes{};
  ensure(archive.read_at(entry.start, first_bytes), sites::read_signature);
  const std::uint32_t data_start = data_start_of(entry, first_bytes);
  const std::uint32_t data_size = data_size_of(entry, data_start);

  const WriteAndCopy done = output->write_then_copy(build_wave_header(source.option_code, data_size), archive,
                                                    data_start, data_size);
  ensure(done.written, sites::write_header);
  ensure(done.copied, sites::copy_samples);
  ensure(output->close(), sites::close_output);
}

}  // namespace velmext
