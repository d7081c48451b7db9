/*
 * Finds and opens an archive through FileSystem and derives the names and places of its outputs.
 * find_archive comes first; the FoundArchive it fills is what outputs_stem and outputs_directory
 * work from, by way of shown_name. directory_overrun needs no file, only the entry count and the
 * size.
 */
#include "run/archive_lookup.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "archive/directory.hpp"
#include "archive/output_name.hpp"
#include "platform/failure.hpp"
#include "platform/failure_sites.hpp"
#include "platform/name_matching.hpp"
#include "run/count_text.hpp"

namespace velmext {

namespace {

// The file's own name as the tool forms it, in `directory`.
std::string in_directory(std::string_view directory, std::string_view formed) {
  // Any directory in `formed` is dropped, so the directory keeps the disk's spelling.
  return std::string(directory) + std::string(split_path(formed).last);
}

}  // namespace

std::string_view FoundArchive::directory() const { return split_path(shown_name).directory; }

FoundArchive find_archive(FileSystem& files, std::string_view looked_up, std::string_view formed) {
  FoundArchive found;
  // Both names are set before the lookup, so that a failure in it already has a path to name.
  found.shown_name = in_directory(split_path(files.path_on_disk(looked_up)).directory, formed);
  found.path = found.shown_name;
  try {
    if (take(files.exists_matching(looked_up), sites::find_archive)) {
      // The file found, named as on disk where its opening fails too.
      if (std::string on_disk = files.found_archive_path(); !on_disk.empty()) found.path = std::move(on_disk);
      found.file = take(files.open_archive(looked_up), sites::open_archive);
    }
  } catch (Failure& failure) {
    // A subject the failure already carries is kept.
    if (failure.subject.empty()) failure.subject = found.path;
    throw;
  }
  // A file may match and yet not be opened, which leaves `path` at the disk's name; it is then set
  // back to shown_name.
  if (found.file) {
    found.shown_name = in_directory(split_path(found.path).directory, formed);
  } else {
    found.path = found.shown_name;
  }
  return found;
}

std::string outputs_stem(FileSystem& files, const FoundArchive& archive,
                         std::optional<std::string_view> output_dir) {
  if (!output_dir) return output_stem(archive.shown_name, std::nullopt);
  return output_stem(archive.shown_name, files.output_directory_on_disk(*output_dir));
}

std::optional<std::string> outputs_directory(const FoundArchive& archive,
                                             const std::optional<std::string>& output_dir, bool parents) {
  // `parents` has no effect without an output directory.
  if (!output_dir || !parents) return output_dir;
  return output_dir_with_parents(*output_dir, archive.directory());
}

bool output_kept(FileSystem& files, std::string_view output_name) {
  return take(files.output_exists(output_name), sites::find_output, files.entry_on_disk(output_name));
}

std::optional<std::string> directory_overrun(int entry_count, std::uint64_t archive_size) {
  const auto count = static_cast<std::uint64_t>(std::max(entry_count, 0));
  // Widened to 64 bits before multiplying, so a large count cannot wrap. A negative count is taken
  // as 0, and a directory ending exactly at the file's end still fits.
  const std::uint64_t directory_end = directory_start + std::uint64_t{directory_record_size} * count;
  if (directory_end <= archive_size) return std::nullopt;
  return "the directory of " + count_of(count, "entry", "entries") + " needs " +
         std::to_string(directory_end) + " bytes, the file has " + std::to_string(archive_size) +
         std::string(not_an_archive);
}

}  // namespace velmext
