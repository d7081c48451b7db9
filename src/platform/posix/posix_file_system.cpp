#include "platform/posix/posix_file_system.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "platform/name_matching.hpp"
#include "platform/posix/errno_map.hpp"
#include "platform/posix/output_file.hpp"
#include "platform/posix/posix_file.hpp"

namespace velmext {

namespace {

bool has_wildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool is_hidden(std::string_view name) { return !name.empty() && name.front() == '.'; }

bool is_regular_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// What stands at `path`, when it is a plain file or a link to one: its
// identity, and whether it was reached through a link.
struct PlainFile {
  bool through_link;
  struct stat info;
};
std::optional<PlainFile> plain_file_at(const std::string& path) {
  PlainFile found{false, {}};
  if (::lstat(path.c_str(), &found.info) != 0) return std::nullopt;
  if (S_ISLNK(found.info.st_mode)) {
    found.through_link = true;
    if (::stat(path.c_str(), &found.info) != 0) return std::nullopt;
  }
  if (!S_ISREG(found.info.st_mode)) return std::nullopt;
  return found;
}

// An open that found something else than the file checked: gone, a link or
// a socket in its place, a directory on the way that is no longer one.
bool met_another_object(int error) {
  return error == ENOENT || error == ELOOP || error == ENXIO || error == ENOTDIR;
}

// A lock that is never waited for: a conflict is reported at once.
bool try_lock(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  for (;;) {
    if (fcntl(fd, F_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// What stands at a name where the tool needs a plain file, in the system's
// words where it has some.
Status not_a_plain_file(const struct stat& info) {
  return {ErrorKind::path_file_access_error,
          S_ISDIR(info.st_mode) ? errno_description(EISDIR) : std::string_view("Not a regular file")};
}

constexpr Status is_the_archive{ErrorKind::path_file_access_error, "Is the archive being read"};

bool user_or_root(uid_t owner) { return owner == 0 || owner == geteuid(); }

// Whether the entry at `path` (its lstat in `info`) belongs to the user
// running the tool or to root, and, for a link, what it leads to too: no
// other user can then move the outputs elsewhere.
bool owned_by_user_or_root(const std::string& path, const struct stat& info) {
  if (!user_or_root(info.st_uid)) return false;
  if (!S_ISLNK(info.st_mode)) return true;
  struct stat target {};
  return ::stat(path.c_str(), &target) == 0 && user_or_root(target.st_uid);
}

// The part of an output directory at `path` (its lstat in `info`): a
// directory, or a link to one that it and its target's owners let the run
// follow.
Status check_directory_part(const std::string& path, const struct stat& info) {
  struct stat target = info;
  if (S_ISLNK(info.st_mode)) {
    if (::stat(path.c_str(), &target) != 0) {
      // A link to nothing: the name is taken.
      if (errno == ENOENT) return {ErrorKind::path_file_access_error, errno_description(EEXIST)};
      return error_from_errno(errno, FileOperation::lookup);
    }
    if (!owned_by_user_or_root(path, info)) {
      return {ErrorKind::path_file_access_error, "Link of another user, or to another user's directory"};
    }
  }
  if (!S_ISDIR(target.st_mode)) return {ErrorKind::path_file_access_error, errno_description(ENOTDIR)};
  return ErrorKind::none;
}

// Closes the descriptor and hands back the error that made the caller stop.
Status give_up(int fd, Status error) {
  ::close(fd);
  return error;
}

}  // namespace

bool host_refuses_name(std::string_view name) {
  if (name.find('\0') != std::string_view::npos || name.size() >= PATH_MAX) return true;
  std::size_t begin = 0;
  while (begin <= name.size()) {
    std::size_t slash = name.find('/', begin);
    if (slash == std::string_view::npos) slash = name.size();
    if (slash - begin > NAME_MAX) return true;
    begin = slash + 1;
  }
  return false;
}

Result<std::optional<PosixFileSystem::FoundArchive>> PosixFileSystem::find_plain_file(std::string_view name) {
  const PathParts parts = split_path(name);
  const std::string& directory = listings_.resolve_directory(parts.directory);
  const auto found_at = [&](const std::string& entry) -> std::optional<FoundArchive> {
    const auto plain = plain_file_at(directory + entry);
    if (!plain) return std::nullopt;
    return FoundArchive{std::string(name), directory + entry, plain->through_link,
                        Identity{plain->info.st_dev, plain->info.st_ino}};
  };
  if (parts.last.empty() || is_hidden(parts.last)) return std::optional<FoundArchive>{};
  // A name that is there exactly is found with one or two system calls.
  if (auto exact = found_at(std::string(parts.last))) return exact;
  auto names = listings_.names_in(directory_to_list(directory));
  if (!names.ok()) {
    // A directory that may be entered but not read: the name in capitals,
    // the first of its spellings in byte order, can still be tried.
    const std::string capitals = in_capitals(parts.last);
    if (capitals != parts.last) {
      if (auto in_capitals_found = found_at(capitals)) return in_capitals_found;
    }
    return names.error();
  }
  for (const std::string& entry : *names.value()) {
    if (is_hidden(entry) || !equal_ignoring_case(entry, parts.last)) continue;
    if (auto found = found_at(entry)) return found;
  }
  return std::optional<FoundArchive>{};
}

Result<bool> PosixFileSystem::exists_matching(std::string_view pattern) {
  if (host_refuses_name(pattern)) return ErrorKind::bad_file_name;
  found_.reset();
  const PathParts parts = split_path(pattern);
  if (!parts.last.empty() && !has_wildcard(parts.last)) {
    auto found = find_plain_file(pattern);
    if (!found.ok()) return found.error();
    found_ = std::move(found.value());
    return found_.has_value();
  }
  const std::string& directory = listings_.resolve_directory(parts.directory);
  auto names = listings_.names_in(directory_to_list(directory));
  if (!names.ok()) return names.error();
  for (const std::string& name : *names.value()) {
    if (is_hidden(name) || !wildcard_match(parts.last, name)) continue;
    if (is_regular_file(directory + name)) return true;
  }
  return false;
}

Result<std::unique_ptr<File>> PosixFileSystem::open_archive(std::string_view name) {
  if (name.empty()) return ErrorKind::bad_file_name_or_number;
  if (host_refuses_name(name) || has_wildcard(split_path(name).last)) return ErrorKind::bad_file_name;
  if (!found_ || found_->name != name) {
    if (const auto found = exists_matching(name); !found.ok()) return found.error();
  }
  if (!found_) return std::unique_ptr<File>();
  const FoundArchive found = *found_;
  // The entry the check found and nothing else: never a link planted in its
  // place since, never a terminal taken as the controlling one, never a
  // wait at a FIFO.
  const int fd = ::open(found.path.c_str(),
                        O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | (found.through_link ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    if (met_another_object(errno)) return std::unique_ptr<File>();
    return error_from_errno(errno, FileOperation::open);
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) return give_up(fd, error_from_errno(errno, FileOperation::open));
  if (!S_ISREG(info.st_mode) || Identity{info.st_dev, info.st_ino} != found.identity) {
    ::close(fd);
    return std::unique_ptr<File>();
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return give_up(fd, error_from_errno(errno, FileOperation::open));
  }
  if (!try_lock(fd, F_RDLCK)) return give_up(fd, error_from_errno(errno, FileOperation::lock));
  archive_ = Identity{info.st_dev, info.st_ino};
  return std::unique_ptr<File>(std::make_unique<PosixFile>(fd, true));
}

Result<std::unique_ptr<File>> PosixFileSystem::open_input(std::string_view name) {
  const std::optional<Identity> archive = archive_;
  auto opened = open_archive(name);
  archive_ = archive;
  return opened;
}

Result<bool> PosixFileSystem::same_file(std::string_view first, std::string_view second) {
  if (host_refuses_name(first) || host_refuses_name(second)) return first == second;
  struct stat one {};
  struct stat other {};
  if (::stat(listings_.resolve(first).path.c_str(), &one) != 0) return false;
  if (::stat(listings_.resolve(second).path.c_str(), &other) != 0) return false;
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

Result<std::unique_ptr<File>> PosixFileSystem::open_output(std::string_view name) {
  if (host_refuses_name(name)) return ErrorKind::bad_file_name;
  if (!copy_buffer_) copy_buffer_ = std::make_shared<CopyBuffer>();
  const ResolvedPath target = listings_.resolve(name);
  auto output =
      std::make_unique<PosixOutputFile>(target.path, copy_buffer_, sync_outputs_ ? placed_names_ : nullptr);
  if (target.exists) {
    if (const Status s = check_existing_output(target, *output); s != ErrorKind::none) return s;
  }
  if (const Status s = output->open_temporary(); s != ErrorKind::none) return s;
  listings_.note_created(target.path);
  return std::unique_ptr<File>(std::move(output));
}

Status PosixFileSystem::check_existing_output(const ResolvedPath& target, PosixOutputFile& output) {
  const struct stat& info = target.info;
  if (S_ISLNK(info.st_mode)) {
    // The link itself is replaced; what it points to is never written. Its
    // pointing at the archive still counts as an attempt to write the archive.
    struct stat pointed {};
    const bool to_archive = ::stat(target.path.c_str(), &pointed) == 0 && is_archive(pointed);
    return to_archive ? is_the_archive : Status{};
  }
  // A directory, device, FIFO or socket is no output; nor is the archive.
  if (!S_ISREG(info.st_mode)) return not_a_plain_file(info);
  if (is_archive(info)) return is_the_archive;
  // Opened only to show that it may be written and to hold its lock; it
  // must be the very file the lstat saw, not one swapped in since.
  const int fd = ::open(target.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (met_another_object(errno)) return ErrorKind::path_file_access_error;
    return error_from_errno(errno, FileOperation::create);
  }
  struct stat opened {};
  if (fstat(fd, &opened) != 0) return give_up(fd, error_from_errno(errno, FileOperation::create));
  if (!S_ISREG(opened.st_mode) || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino) {
    return give_up(fd, ErrorKind::path_file_access_error);
  }
  if (!try_lock(fd, F_WRLCK)) return give_up(fd, error_from_errno(errno, FileOperation::lock));
  // Its rights pass on only from the user's own file: another user's,
  // world-writable say, would let that user rewrite the new one.
  const bool own = opened.st_uid == geteuid();
  output.hold_replaced(fd, own ? std::optional<mode_t>(opened.st_mode & 0777) : std::nullopt);
  return ErrorKind::none;
}

bool PosixFileSystem::is_archive(const struct stat& info) const {
  return archive_ && archive_->device == info.st_dev && archive_->inode == info.st_ino;
}

std::string PosixFileSystem::path_on_disk(std::string_view path) {
  if (host_refuses_name(path)) return std::string(path);
  const PathParts parts = split_path(path);
  return listings_.resolve_directory(parts.directory) + std::string(parts.last);
}

std::string PosixFileSystem::entry_on_disk(std::string_view path) {
  if (host_refuses_name(path)) return std::string(path);
  return listings_.resolve(path).path;
}

Result<bool> PosixFileSystem::output_exists(std::string_view name) {
  if (host_refuses_name(name)) return ErrorKind::bad_file_name;
  return listings_.resolve(name).exists;
}

PosixFileSystem::TakenDirectory PosixFileSystem::take_output_directory(std::string_view path, bool create) {
  TakenDirectory taken;
  if (host_refuses_name(path)) return {std::string(path), ErrorKind::bad_file_name};
  // Every parent is found or made before its child; behind a part that
  // fails, the rest stays as given.
  std::size_t begin = 0;
  for (;;) {
    const std::size_t slash = path.find('/', begin);
    const std::string_view part = path.substr(begin, slash == std::string_view::npos ? slash : slash - begin);
    if (taken.status == ErrorKind::none && !part.empty() && part != "." && part != "..") {
      std::string entry(part);
      taken.status = take_directory_part(taken.path, part, create, entry);
      taken.path += entry;
    } else {
      taken.path += part;
    }
    if (slash == std::string_view::npos) return taken;
    taken.path += '/';
    begin = slash + 1;
  }
}

Status PosixFileSystem::take_directory_part(const std::string& parent, std::string_view part, bool create,
                                            std::string& entry) {
  const std::string typed = parent + std::string(part);
  struct stat info {};
  if (::lstat(typed.c_str(), &info) == 0) return check_directory_part(typed, info);
  if (errno != ENOENT) return error_from_errno(errno, FileOperation::lookup);
  // Not there as typed: one of another spelling, where the user may trust it.
  std::vector<std::string> spellings;
  if (const auto names = listings_.names_in(directory_to_list(parent)); names.ok()) {
    for (const std::string& name : *names.value()) {
      if (equal_ignoring_case(name, part)) spellings.push_back(name);
    }
  } else if (const std::string capitals = in_capitals(part); capitals != part) {
    // A directory that may be entered but not read still shows the name in
    // capitals, the first of its spellings in byte order.
    spellings.push_back(capitals);
  }
  for (const std::string& spelling : spellings) {
    const std::string found = parent + spelling;
    if (::lstat(found.c_str(), &info) == 0 && owned_by_user_or_root(found, info)) {
      entry = spelling;
      return check_directory_part(found, info);
    }
  }
  // Else the name as typed, made anew.
  if (!create) return ErrorKind::none;
  if (::mkdir(typed.c_str(), 0777) != 0) {
    // Something under that name after all (another program's).
    if (errno == EEXIST) return {ErrorKind::path_file_access_error, errno_description(EEXIST)};
    return error_from_errno(errno, errno == ENOSPC ? FileOperation::write : FileOperation::create);
  }
  listings_.note_created(typed);
  return ErrorKind::none;
}

Status PosixFileSystem::find_or_create_directory(std::string_view path) {
  return take_output_directory(path, true).status;
}

std::string PosixFileSystem::output_directory_on_disk(std::string_view path) {
  return take_output_directory(path, false).path;
}

}  // namespace velmext
