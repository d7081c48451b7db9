#include "platform/posix/directory_listing.hpp"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/name_matching.hpp"
#include "platform/posix/errno_map.hpp"

namespace velmext {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

bool is_dot_entry(std::string_view name) { return name == "." || name == ".."; }

}  // namespace

std::string directory_to_list(std::string_view directory_part) {
  return directory_part.empty() ? std::string(".") : std::string(directory_part);
}

Result<const std::vector<std::string>*> DirectoryListings::names_in(const std::string& directory) {
  if (const auto found = listings_.find(directory); found != listings_.end()) return &found->second;
  std::vector<std::string> names;
  const std::unique_ptr<DIR, DirCloser> dir(opendir(directory.c_str()));
  if (!dir) {
    if (errno != ENOENT && errno != ENOTDIR) return error_from_errno(errno, FileOperation::lookup);
  } else {
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
      if (!is_dot_entry(entry->d_name)) names.emplace_back(entry->d_name);
    }
    if (errno != 0) return error_from_errno(errno, FileOperation::lookup);
    std::sort(names.begin(), names.end());
  }
  return &listings_.emplace(directory, std::move(names)).first->second;
}

std::string DirectoryListings::resolve(std::string_view path) {
  std::string resolved;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t slash = path.find('/', begin);
    const std::string_view component =
        path.substr(begin, slash == std::string_view::npos ? std::string_view::npos : slash - begin);
    std::string chosen(component);
    if (!component.empty() && !is_dot_entry(component)) {
      const auto names = names_in(directory_to_list(resolved));
      if (names.ok()) {
        if (auto entry = pick_entry(*names.value(), component)) chosen = std::move(*entry);
      }
    }
    resolved += chosen;
    if (slash == std::string_view::npos) return resolved;
    resolved += '/';
    begin = slash + 1;
  }
}

void DirectoryListings::note_created(std::string_view resolved_path) {
  const PathParts parts = split_path(resolved_path);
  const auto found = listings_.find(directory_to_list(parts.directory));
  if (found == listings_.end()) return;
  auto& names = found->second;
  const auto at = std::lower_bound(names.begin(), names.end(), parts.last);
  if (at == names.end() || *at != parts.last) names.emplace(at, parts.last);
}

}  // namespace velmext
