/*
 * Resolves the letter case of paths against the disk, one component at a time, each looked up
 * inside the prefix already resolved. Listings and resolved directories are kept in two maps, so a
 * file created after its directory was listed shows up there only through note_created. The
 * pointers and references handed out point into those maps and stay valid as entries are added,
 * because std::map does not move its nodes.
 */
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
    // A missing directory is remembered as an empty listing; other failures are returned without
    // being stored, so a later call tries again.
    if (errno != ENOENT && errno != ENOTDIR) return error_from_errno(errno, FileOperation::lookup);
  } else {
    for (;;) {
      errno = 0;  // readdir tells the end from a failure only by errno
      const dirent* entry = readdir(dir.get());
      if (entry == nullptr) break;
      if (!is_dot_entry(entry->d_name)) names.emplace_back(entry->d_name);
    }
    if (errno != 0) return error_from_errno(errno, FileOperation::lookup);
    // pick_entry and note_created both search by halves and depend on this order.
    std::sort(names.begin(), names.end());
  }
  return &listings_.emplace(directory, std::move(names)).first->second;
}

std::optional<std::string> DirectoryListings::find_entry(const std::string& directory,
                                                         std::string_view component, struct stat& info) {
  // lstat does not follow a symbolic link, so a link whose target is missing still counts as an
  // entry.
  if (::lstat((directory + std::string(component)).c_str(), &info) == 0) return std::string(component);
  // Only a missing name is looked for in the listing: a directory that may
  // be entered but not read still gives up the names it holds.
  if (errno != ENOENT) return std::nullopt;
  const auto names = names_in(directory_to_list(directory));
  if (!names.ok()) {
    // Nor does a directory that cannot be read hide the name in capitals,
    // the first of its spellings in byte order.
    const std::string capitals = in_capitals(component);
    // A name already in capitals was tried by the first lstat, so it is not tried again.
    if (capitals == component || ::lstat((directory + capitals).c_str(), &info) != 0) return std::nullopt;
    return capitals;
  }
  auto entry = pick_entry(*names.value(), component);
  // The listing holds names only, so `info` has to be filled here; this also catches an entry
  // removed since the directory was listed.
  if (!entry || ::lstat((directory + *entry).c_str(), &info) != 0) return std::nullopt;
  return entry;
}

const std::string& DirectoryListings::resolve_directory(std::string_view directory_part) {
  if (const auto found = directories_.find(directory_part); found != directories_.end()) return found->second;
  std::string resolved;
  std::size_t begin = 0;
  for (std::size_t slash = directory_part.find('/'); slash != std::string_view::npos;
       slash = directory_part.find('/', begin)) {
    const std::string_view component = directory_part.substr(begin, slash - begin);
    std::optional<std::string> entry;
    struct stat info {};
    // Empty components, "." and ".." are copied as they stand: "/Data/" first yields "/", and
    // "Data" is then looked up in "/".
    if (!component.empty() && !is_dot_entry(component)) entry = find_entry(resolved, component, info);
    resolved += entry ? *entry : std::string(component);
    resolved += '/';
    begin = slash + 1;
  }
  return directories_.emplace(std::string(directory_part), std::move(resolved)).first->second;
}

ResolvedPath DirectoryListings::resolve(std::string_view path) {
  const PathParts parts = split_path(path);
  ResolvedPath result;
  result.path = resolve_directory(parts.directory);
  std::optional<std::string> entry;
  if (!parts.last.empty() && !is_dot_entry(parts.last))
    entry = find_entry(result.path, parts.last, result.info);
  result.exists = entry.has_value();
  result.path += entry ? *entry : std::string(parts.last);
  return result;
}

void DirectoryListings::note_created(std::string_view resolved_path) {
  const PathParts parts = split_path(resolved_path);
  const auto found = listings_.find(directory_to_list(parts.directory));
  // A directory not listed yet needs no update, since its first listing will read the new name
  // from the disk.
  if (found == listings_.end()) return;
  auto& names = found->second;
  const auto at = std::lower_bound(names.begin(), names.end(), parts.last);
  // Inserting at the lower bound keeps the byte order, and a name already present, as when a file
  // was replaced, is not doubled.
  if (at == names.end() || *at != parts.last) names.emplace(at, parts.last);
}

}  // namespace velmext
