/*
 * Sorts errno values into the program's error kinds, letting the operation decide where one number
 * can mean different things, and attaches the system's text. The texts sit in a static table
 * filled on first use, so a Status can refer to them without owning them.
 */
#include "platform/posix/errno_map.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace velmext {

namespace {

ErrorKind kind_of_errno(int error_number, FileOperation operation) {
  // Tested before the switch, which would turn EACCES into an access error and EAGAIN into a
  // device error.
  if (operation == FileOperation::lock && (error_number == EACCES || error_number == EAGAIN)) {
    return ErrorKind::permission_denied;  // another process holds a lock
  }
  switch (error_number) {
    case ENAMETOOLONG:
      return ErrorKind::bad_file_name;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return ErrorKind::path_file_access_error;
    case ENOENT:
    case ENOTDIR:
      return ErrorKind::path_not_found;
    case EMFILE:
    case ENFILE:
      return ErrorKind::too_many_files;
    case ENOSPC:
    case EDQUOT:
      // ENOSPC gives too_many_files when creating a file, but disk_full when writing to one.
      return operation == FileOperation::create ? ErrorKind::too_many_files : ErrorKind::disk_full;
    case EFBIG:
      return operation == FileOperation::write ? ErrorKind::disk_full : ErrorKind::device_io_error;
    default:
      return ErrorKind::device_io_error;
  }
}

}  // namespace

std::string_view errno_description(int error_number) {
  // Every errno the system numbers lies well below this.
  constexpr int known_numbers = 256;
  // strerror may reuse its buffer on the next call, so each text is copied; the array never
  // changes afterwards.
  static const std::array<std::string, known_numbers> descriptions = [] {
    std::array<std::string, known_numbers> texts;
    for (int number = 0; number < known_numbers; ++number)
      texts[static_cast<std::size_t>(number)] = std::strerror(number);
    return texts;
  }();
  if (error_number < 0 || error_number >= known_numbers) return "Unknown error";
  return descriptions[static_cast<std::size_t>(error_number)];
}

Status error_from_errno(int error_number, FileOperation operation) {
  return Status{kind_of_errno(error_number, operation), errno_description(error_number)};
}

}  // namespace velmext
