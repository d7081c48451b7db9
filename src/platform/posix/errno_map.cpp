#include "platform/posix/errno_map.hpp"

#include <cerrno>

namespace velmext {

ErrorKind error_from_errno(int error_number, FileOperation operation) {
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
      return operation == FileOperation::create ? ErrorKind::too_many_files : ErrorKind::disk_full;
    case EFBIG:
      return operation == FileOperation::write ? ErrorKind::disk_full : ErrorKind::device_io_error;
    default:
      return ErrorKind::device_io_error;
  }
}

}  // namespace velmext
