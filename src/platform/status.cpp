/*
 * Maps each error kind to the fixed text a failure report prints, by a plain switch over string
 * literals, so the returned view stays valid for the whole run.
 */
#include "platform/status.hpp"

namespace velmext {

std::string_view message_of(ErrorKind error) {
  switch (error) {
    case ErrorKind::none:
      return "No error";
    case ErrorKind::bad_file_name:
      return "Bad file name";
    case ErrorKind::bad_file_name_or_number:
      return "Bad file name or number";
    case ErrorKind::device_unavailable:
      return "Device unavailable";
    case ErrorKind::path_file_access_error:
      return "Path/File access error";
    case ErrorKind::permission_denied:
      return "Permission denied";
    case ErrorKind::path_not_found:
      return "Path not found";
    case ErrorKind::too_many_files:
      return "Too many files";
    case ErrorKind::disk_full:
      return "Disk full";
    case ErrorKind::device_io_error:
      return "Device I/O error";
    case ErrorKind::input_past_end_of_file:
      return "Input past end of file";
  }
  // Reached only by a value that is none of the enumerators. With no default label in the switch,
  // a compiler can warn when a new kind has no message.
  return "Device I/O error";
}

}  // namespace velmext
