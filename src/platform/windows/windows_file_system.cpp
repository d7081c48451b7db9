#include "platform/windows/windows_file_system.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/name_matching.hpp"
#include "platform/windows/control_events.hpp"
#include "platform/windows/file_system_case.hpp"
#include "platform/windows/system_errors.hpp"
#include "platform/windows/unique_handle.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32_error_map.hpp"
#include "platform/windows/win32_paths.hpp"
#include "platform/windows/windows_file.hpp"
#include "platform/windows/windows_names.hpp"

namespace velmext {

namespace {

// Names whose entries never count as the archive.
constexpr DWORD never_counted =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;

// Tries to find another free temporary name this often before giving up.
constexpr int temporary_attempts = 100;

struct FindCloser {
  void operator()(HANDLE find) const { FindClose(find); }
};
using FindHandle = std::unique_ptr<void, FindCloser>;

FindHandle find_first(const std::wstring& pattern, WIN32_FIND_DATAW& found) {
  const HANDLE find =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  return FindHandle(find == INVALID_HANDLE_VALUE ? nullptr : find);
}

bool has_wildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

Status last_error(FileOperation operation) { return system_error(GetLastError(), operation); }

// A lock over the whole file that is never waited for: a conflict is
// reported at once.
bool lock_whole_file(HANDLE file, bool exclusive) {
  OVERLAPPED from_start{};
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0U);
  return LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &from_start) != 0;
}

WindowsFileSystem::Identity identity_of(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// A name the layer refuses before asking the system, or a drive that is
// not there.
Status check_name(std::string_view name) {
  if (windows_refuses_name(name)) return ErrorKind::bad_file_name;
  if (names_missing_drive(name)) return ErrorKind::device_unavailable;
  return ErrorKind::none;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The entry `path` names, as the directory holding it spells it, when it
// has all the `attributes` asked for.
std::optional<std::string> entry_as_spelt(const std::string& path, DWORD attributes = 0) {
  const auto wide = win32_path(path);
  if (!wide) return std::nullopt;
  WIN32_FIND_DATAW found{};
  if (!find_first(*wide, found) || (found.dwFileAttributes & attributes) != attributes) return std::nullopt;
  return to_utf8(found.cFileName);
}

std::optional<std::string> directory_as_spelt(const std::string& path) {
  return entry_as_spelt(path, FILE_ATTRIBUTE_DIRECTORY);
}

// A handle of what stands at `path` that asks for no access and so meets
// no share mode.
UniqueHandle queried_handle(const std::wstring& path) {
  return UniqueHandle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Which file stands at `path` now; nothing when it cannot be opened so.
std::optional<WindowsFileSystem::Identity> identity_at(const std::wstring& path) {
  const UniqueHandle queried = queried_handle(path);
  BY_HANDLE_FILE_INFORMATION info{};
  if (!queried || !GetFileInformationByHandle(queried.get(), &info)) return std::nullopt;
  return identity_of(info);
}

struct Candidate {
  bool counts = false;
  // None where it could not be asked: its opening then tells.
  std::optional<WindowsFileSystem::Identity> identity;
};

// Whether an entry listed as a plain file counts as the archive: only one
// that opens as a file on disk, not a device or a pipe (a link to one, or
// a file a Linux tool named "con", which Windows opens as the console),
// nor one gone since the listing. One that fails to open for another
// reason counts, for its opening to report why. The handle asks for no
// access and so meets no share mode.
Candidate look_at(std::string_view entry, const std::wstring& path) {
  if (is_dos_device_name(entry)) return {};
  const UniqueHandle queried = queried_handle(path);
  if (!queried) {
    const DWORD error = GetLastError();
    return {error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND, std::nullopt};
  }
  if (GetFileType(queried.get()) != FILE_TYPE_DISK) return {};
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(queried.get(), &info)) return {true, std::nullopt};
  return {true, identity_of(info)};
}

}  // namespace

Result<bool> WindowsFileSystem::exists_matching(std::string_view pattern) {
  if (const Status s = check_name(pattern); s != ErrorKind::none) return s;
  found_.reset();
  const PathParts parts = split_path(pattern);
  // The name as CreateFileW would take it; "..." is the directory itself.
  const std::string_view wanted = without_trailing_dots_and_blanks(parts.last);
  if (wanted.empty() && !parts.last.empty()) return false;
  const auto listing = win32_path(std::string(parts.directory) + "*");
  if (!listing) return ErrorKind::bad_file_name;
  // The tool's own matcher over the long names, comparing letters as the
  // file system does: the system's patterns would also match the short 8.3
  // names ("*.wav" finding "x.wavx").
  WIN32_FIND_DATAW found{};
  const FindHandle find = find_first(*listing, found);
  if (!find) {
    const DWORD error = GetLastError();
    // A directory that is not there, or a file where one was named, holds
    // no archive: the name is not found, as on POSIX.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY)
      return false;
    return system_error(error, FileOperation::lookup);
  }
  std::vector<std::string> candidates;
  do {
    if ((found.dwFileAttributes & never_counted) != 0) continue;
    std::string entry = to_utf8(found.cFileName);
    if (!opens_by_own_name(entry)) continue;
    if (windows_name_matches(wanted, entry, same_letter_in_file_names))
      candidates.push_back(std::move(entry));
  } while (FindNextFileW(find.get(), &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) return last_error(FileOperation::lookup);
  // The name as typed first, then the others in byte order, as on POSIX:
  // beside "TALK", "talk" takes "talk".
  std::sort(candidates.begin(), candidates.end());
  const bool plain = !parts.last.empty() && !has_wildcard(parts.last);
  if (const auto typed = std::find(candidates.begin(), candidates.end(), wanted);
      plain && typed != candidates.end()) {
    std::rotate(candidates.begin(), typed, typed + 1);
  }
  for (const std::string& entry : candidates) {
    auto path = win32_path(std::string(parts.directory) + entry);
    if (!path) return ErrorKind::bad_file_name;
    const Candidate candidate = look_at(entry, *path);
    if (!candidate.counts) continue;
    // A plain name: the archive opened is the file found here, by its own
    // name.
    if (plain) {
      found_ = FoundArchive{std::string(pattern), std::move(*path), candidate.identity,
                            path_on_disk(std::string(parts.directory) + entry)};
    }
    return true;
  }
  return false;
}

Result<std::unique_ptr<File>> WindowsFileSystem::open_archive(std::string_view name) {
  if (name.empty()) return ErrorKind::bad_file_name_or_number;
  if (has_wildcard(split_path(name).last)) return ErrorKind::bad_file_name;
  if (const Status s = check_name(name); s != ErrorKind::none) return s;
  if (!found_ || found_->name != name) {
    if (const auto found = exists_matching(name); !found.ok()) return found.error();
  }
  if (!found_) return std::unique_ptr<File>();
  const FoundArchive found = *found_;
  // Others may read it too, but none may write it while the run lasts.
  UniqueHandle file(CreateFileW(found.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    // Gone since the check: as if it had not been found.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return std::unique_ptr<File>();
    return last_error(FileOperation::open);
  }
  // A pipe or device, or another file put in its place since the check, is
  // not the archive.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return std::unique_ptr<File>();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.get(), &info)) return last_error(FileOperation::open);
  if (found.identity && identity_of(info) != *found.identity) return std::unique_ptr<File>();
  if (!lock_whole_file(file.get(), false)) return last_error(FileOperation::lock);
  archive_ = identity_of(info);
  return std::unique_ptr<File>(std::make_unique<WindowsFile>(std::move(file)));
}

Result<std::unique_ptr<File>> WindowsFileSystem::open_input(std::string_view name) {
  const std::optional<Identity> archive = archive_;
  auto opened = open_archive(name);
  archive_ = archive;
  return opened;
}

Result<bool> WindowsFileSystem::same_file(std::string_view first, std::string_view second) {
  if (check_name(first) != ErrorKind::none || check_name(second) != ErrorKind::none) return first == second;
  const auto one_path = win32_path(first);
  const auto other_path = win32_path(second);
  if (!one_path || !other_path) return first == second;
  const auto one = identity_at(*one_path);
  const auto other = identity_at(*other_path);
  return one && other && *one == *other;
}

// The file an output replaces: the name to give the output, which is the
// existing file's own (letter case included), or the error that keeps it
// as it is. What it is comes first, from a handle that asks for no access
// and so meets no share mode; then a handle with no sharing at all shows
// that no other program holds it open or locked.
Result<std::wstring> WindowsFileSystem::check_replaced_output(const std::wstring& path,
                                                              std::string_view directory) {
  const UniqueHandle queried = queried_handle(path);
  if (!queried) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return path;
    return system_error(error, FileOperation::open);
  }
  if (GetFileType(queried.get()) != FILE_TYPE_DISK) return ErrorKind::path_file_access_error;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(queried.get(), &info)) return last_error(FileOperation::open);
  // Read-only files and the archive itself (through a link) are never written.
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) return ErrorKind::path_file_access_error;
  if (archive_ && *archive_ == identity_of(info)) return ErrorKind::path_file_access_error;

  const UniqueHandle held(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!held) return last_error(FileOperation::open);
  // The file that was looked at, not one swapped in since.
  BY_HANDLE_FILE_INFORMATION held_info{};
  if (!GetFileInformationByHandle(held.get(), &held_info) || identity_of(held_info) != identity_of(info)) {
    return ErrorKind::path_file_access_error;
  }
  if (!lock_whole_file(held.get(), true)) return last_error(FileOperation::lock);
  WIN32_FIND_DATAW found{};
  if (!find_first(path, found)) return path;
  auto own_name = win32_path(std::string(directory) + to_utf8(found.cFileName));
  if (!own_name) return path;
  return std::move(*own_name);
}

Result<std::unique_ptr<File>> WindowsFileSystem::open_output(std::string_view name) {
  if (const Status s = check_name(name); s != ErrorKind::none) return s;
  const auto path = win32_path(name);
  if (!path) return ErrorKind::bad_file_name;
  const PathParts parts = split_path(name);
  auto target = check_replaced_output(*path, parts.directory);
  if (!target.ok()) return target.error();

  // A new file beside the output, hidden, deleted with its handle unless it
  // is put in place: an output dropped half-written, a failed run and a run
  // ended by a control event all leave the old output as it was.
  UniqueHandle temporary;
  std::wstring temporary_path;
  {
    // A control event meanwhile waits until the file is marked, so that
    // none ends the run between its making and its mark.
    const CommitGuard made_and_marked;
    for (int attempt = 1; !temporary; ++attempt) {
      const auto wide =
          win32_path(std::string(parts.directory) +
                     windows_temporary_name(parts.last, GetCurrentProcessId(), ++temporary_files_));
      if (!wide) return ErrorKind::bad_file_name;
      temporary = UniqueHandle(CreateFileW(wide->c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                           CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr));
      if (temporary) {
        temporary_path = *wide;
        break;
      }
      const DWORD error = GetLastError();
      if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == temporary_attempts) {
        return system_error(error, FileOperation::create);
      }
    }
    if (!set_delete_on_close(temporary.get(), true)) {
      const Status error = last_error(FileOperation::create);
      temporary.reset();
      DeleteFileW(temporary_path.c_str());
      return error;
    }
  }
  if (!copy_buffer_) copy_buffer_ = std::make_shared<CopyBuffer>();
  return std::unique_ptr<File>(std::make_unique<WindowsFile>(
      std::move(temporary), copy_buffer_,
      Placement{std::move(temporary_path), std::move(target.value()), sync_outputs_}));
}

Status WindowsFileSystem::find_or_create_directory(std::string_view path) {
  if (const Status s = check_name(path); s != ErrorKind::none) return s;
  // Every parent is found or made before its child; the file system itself
  // finds names whatever their letter case.
  for (const std::string_view part : leading_paths(path)) {
    const auto wide = win32_path(part);
    if (!wide) return ErrorKind::bad_file_name;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return {ErrorKind::path_file_access_error, win32_error_description(ERROR_DIRECTORY)};
      }
      continue;
    }
    if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      return system_error(error, FileOperation::lookup);
    }
    if (!CreateDirectoryW(wide->c_str(), nullptr)) {
      const DWORD error = GetLastError();
      // Something under that name after all (another program's).
      if (error == ERROR_ALREADY_EXISTS) {
        return {ErrorKind::path_file_access_error, win32_error_description(ERROR_ALREADY_EXISTS)};
      }
      // A full disk while making a directory is a full disk, as on POSIX.
      const bool full = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
      return system_error(error, full ? FileOperation::write : FileOperation::create);
    }
  }
  return ErrorKind::none;
}

std::string WindowsFileSystem::path_on_disk(std::string_view path) {
  if (windows_refuses_name(path)) return std::string(path);
  const PathParts parts = split_path(path, PathStyle::windows);
  std::string_view rest = parts.directory;
  std::string shown;
  if (rest.size() >= 2 && rest[1] == ':') {  // a drive letter in capitals, as Windows names drives
    const char letter = rest[0];
    shown.push_back(letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter);
    shown.push_back(':');
    rest.remove_prefix(2);
  }
  // The server and share of a network path stay as given too.
  int kept_as_given = rest.size() >= 2 && is_separator(rest[0]) && is_separator(rest[1]) ? 2 : 0;
  while (!rest.empty()) {
    if (is_separator(rest.front())) {
      shown.push_back(rest.front());
      rest.remove_prefix(1);
      continue;
    }
    const std::string_view component = rest.substr(0, rest.find_first_of("\\/"));
    std::optional<std::string> spelt;
    if (kept_as_given > 0) {
      --kept_as_given;
    } else if (component != "." && component != ".." && !has_wildcard(component)) {
      spelt = directory_as_spelt(shown + std::string(component));
    }
    shown += spelt ? *spelt : std::string(component);
    rest.remove_prefix(component.size());
  }
  return shown + std::string(parts.last);
}

std::string WindowsFileSystem::name_key(std::string_view path) {
  return upper_case_in_file_names(path_key(path, PathStyle::windows));
}

Result<bool> WindowsFileSystem::output_exists(std::string_view name) {
  if (const Status s = check_name(name); s != ErrorKind::none) return s;
  const auto path = win32_path(name);
  if (!path) return ErrorKind::bad_file_name;
  // The file system finds the name whatever its letter case.
  if (GetFileAttributesW(path->c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
  return error_from_win32(error, FileOperation::lookup);
}

std::string WindowsFileSystem::entry_on_disk(std::string_view path) {
  std::string shown = path_on_disk(path);
  const PathParts parts = split_path(shown, PathStyle::windows);
  if (parts.last.empty() || parts.last == "." || parts.last == ".." || has_wildcard(parts.last) ||
      windows_refuses_name(path))
    return shown;
  const auto spelt = entry_as_spelt(shown);
  return spelt ? std::string(parts.directory) + *spelt : shown;
}

}  // namespace velmext
