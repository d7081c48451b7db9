// Directory contents read once per run, for resolving names that differ from
// the files on disk only in letter case.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.hpp"

namespace velmext {

class DirectoryListings {
 public:
  // Names in byte order, "." and ".." left out. A directory that does not
  // exist lists as empty; other failures are reported.
  Result<const std::vector<std::string>*> names_in(const std::string& directory);

  // `path` with every existing component replaced by the entry it resolves
  // to: exactly that name, or else the first that matches ignoring case.
  // Components that do not exist stay as given.
  std::string resolve(std::string_view path);

  // Keeps the listing in step with a file this run created.
  void note_created(std::string_view resolved_path);

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> listings_;
};

// The directory to list for a directory part: "." for none.
std::string directory_to_list(std::string_view directory_part);

}  // namespace velmext
