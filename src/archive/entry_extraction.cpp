#include "archive/entry_extraction.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "archive/decoded_entry.hpp"
#include "archive/entry_bytes.hpp"
#include "decode/voc_format.hpp"
#include "platform/failure_sites.hpp"
#include "wave/wave_header.hpp"

namespace velmext {

namespace {

// Writes the entry as the sound it holds when its blocks can be decoded;
// false leaves the output untouched, to be written as stored. Only the
// bytes that lie in the archive are decoded, read as the decoder goes.
bool write_if_decodable(File& output, const EntrySource& source, const ArchiveEntry& whole) {
  DecodeBuffers own;
  DecodeBuffers& buffers = source.buffers != nullptr ? *source.buffers : own;
  const ArchiveEntry entry = entry_within(whole, source.archive_size);
  ArchiveEntryBytes bytes(source.archive, entry, sites::read_voc_entry, &buffers.window);
  const VocSummary summary = summarize_voc(bytes);
  if (summary.status != VocStatus::decoded) return false;
  write_decoded_entry(output, source.archive, entry.start, bytes, summary, buffers.chunk);
  ensure(output.close(), sites::close_output);
  return true;
}

}  // namespace

bool decodes_as_sound(File& archive, const ArchiveEntry& entry, std::uint64_t archive_size) {
  std::array<std::byte, voc_signature_size> first_bytes{};
  ensure(archive.read_at(entry.start, first_bytes), sites::read_signature);
  if (!starts_with_voc_signature(first_bytes)) return false;
  ArchiveEntryBytes bytes(archive, entry_within(entry, archive_size), sites::read_voc_entry);
  return summarize_voc(bytes).status == VocStatus::decoded;
}

std::uint32_t data_start_of(const ArchiveEntry& entry,
                            std::span<const std::byte, voc_signature_size> first_bytes) {
  return starts_with_voc_signature(first_bytes) ? entry.start + std::uint32_t{voc_signature_size}
                                                : entry.start;
}

ArchiveEntry entry_within(const ArchiveEntry& entry, std::uint64_t archive_size) {
  const auto end = static_cast<std::uint32_t>(std::min<std::uint64_t>(entry.end, archive_size));
  return {entry.start, std::max(entry.start, end)};
}

std::uint32_t data_size_of(const ArchiveEntry& entry, std::uint32_t data_start) {
  // The signature bytes may reach past a short entry: for 100 to 110 data_start becomes 119, and
  // the unsigned difference would wrap without this test.
  return entry.end > data_start ? entry.end - data_start : 0;
}

namespace {

void write_entry(const EntrySource& source, const ArchiveEntry& entry, std::string_view output_name,
                 FileSystem& files) {
  File& archive = source.archive;
  const auto output = take(files.open_output(output_name), sites::open_output);
  std::array<std::byte, voc_signature_size> first_bytes{};
  ensure(archive.read_at(entry.start, first_bytes), sites::read_signature);
  const std::uint32_t data_start = data_start_of(entry, first_bytes);
  if (source.decode && starts_with_voc_signature(first_bytes) && write_if_decodable(*output, source, entry))
    return;
  const std::uint32_t data_size = data_size_of(entry, data_start);

  const WriteAndCopy done = output->write_then_copy(build_wave_header(source.option_code, data_size), archive,
                                                    data_start, data_size);
  ensure(done.written, sites::write_header);
  ensure_copied(done.copied);
  ensure(output->close(), sites::close_output);
}

// Whether a failure at `site` met the archive rather than the output.
bool reads_archive(FailSite site) {
  return site == sites::read_signature || site == sites::read_voc_entry || site == sites::read_samples;
}

}  // namespace

void extract_entry(const EntrySource& source, const ArchiveEntry& entry, std::string_view output_name,
                   FileSystem& files) {
  try {
    write_entry(source, entry, output_name, files);
  } catch (Failure& failure) {
    // Named as it stands on disk: the file of another spelling it replaces,
    // or the directory in its way.
    if (failure.subject.empty() && !reads_archive(failure.site))
      failure.subject = files.entry_on_disk(output_name);
    throw;
  }
}

}  // namespace velmext
