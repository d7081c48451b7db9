#include "run/archive_lookup.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "archive/directory.hpp"
#include "platform/failure.hpp"
#include "platform/failure_sites.hpp"
#include "platform/name_matching.hpp"
#include "run/count_text.hpp"

namespace velmext {

std::unique_ptr<File> open_archive_if_found(FileSystem& files, std::string_view name) {
  if (!take(files.exists_matching(name), sites::find_archive)) return nullptr;
  return take(files.open_archive(name), sites::open_archive);
}

std::string archive_name_on_disk(FileSystem& files, std::string_view looked_up, std::string_view formed) {
  const std::string on_disk = files.path_on_disk(looked_up);
  return std::string(split_path(on_disk).directory) + std::string(split_path(formed).last);
}

std::optional<std::string> directory_overrun(int entry_count, std::uint64_t archive_size) {
  const auto count = static_cast<std::uint64_t>(std::max(entry_count, 0));
  const std::uint64_t directory_end = directory_start + std::uint64_t{directory_record_size} * count;
  if (directory_end <= archive_size) return std::nullopt;
  return "the directory of " + count_of(count, "entry", "entries") + " needs " +
         std::to_string(directory_end) + " bytes, the file has " + std::to_string(archive_size) +
         std::string(not_an_archive);
}

}  // namespace velmext
