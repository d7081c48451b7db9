/*
 * Checks for a match before opening, so that a missing archive gives null and other failures
 * throw.
 */
#include "run/archive_opening.hpp"

#include "platform/failure_sites.hpp"

namespace velmext {

std::unique_ptr<File> open_archive_if_found(FileSystem& files, std::string_view name) {
  if (!take(files.exists_matching(name), sites::find_archive)) return nullptr;
  return take(files.open_archive(name), sites::open_archive);
}

}  // namespace velmext
