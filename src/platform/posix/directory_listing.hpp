// Names that differ from the files on disk only in letter case, resolved
// with as few system calls as can be: the exact name is tried first, and a
// directory is listed (once per run) only when it is missing.
#pragma once

#include <sys/stat.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.hpp"

namespace velmext {

// A path resolved component by component, and what stands at its end.
struct ResolvedPath {
  std::string path;
  bool exists = false;  // `info` then holds the lstat of the last component
  struct stat info {};
};

class DirectoryListings {
 public:
  // Names in byte order, "." and ".." left out. A directory that does not
  // exist lists as empty; other failures are reported.
  Result<const std::vector<std::string>*> names_in(const std::string& directory);

  // `path` with every existing component replaced by the entry it resolves
  // to: exactly that name, or else the first listed that matches ignoring
  // case (in a directory that cannot be listed, the name in capitals).
  // Components that do not exist stay as given.
  ResolvedPath resolve(std::string_view path);
  // The same for a directory part ("" or ending in "/"), kept for the run.
  const std::string& resolve_directory(std::string_view directory_part);

  // Keeps the listing in step with a file this run created.
  void note_created(std::string_view resolved_path);

 private:
  // The entry that `component` names in `directory` (resolved, "" or ending
  // in "/"), with its lstat in `info`; nothing when there is none or it
  // cannot be looked up.
  std::optional<std::string> find_entry(const std::string& directory, std::string_view component,
                                        struct stat& info);

  std::map<std::string, std::vector<std::string>, std::less<>> listings_;
  std::map<std::string, std::string, std::less<>> directories_;
};

// The directory to list for a directory part: "." for none.
std::string directory_to_list(std::string_view directory_part);

}  // namespace velmext
