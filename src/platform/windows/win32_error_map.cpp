#include "platform/windows/win32_error_map.hpp"

#include <algorithm>
#include <array>

namespace velmext {

namespace {

struct Row {
  std::uint32_t code;
  ErrorKind kind;
};

// Codes as winerror.h numbers them, in ascending order.
constexpr std::array<Row, 27> rows{{
    {1, ErrorKind::device_io_error},            // invalid function
    {2, ErrorKind::path_not_found},             // file not found
    {3, ErrorKind::path_not_found},             // path not found
    {4, ErrorKind::too_many_files},             // too many open files
    {5, ErrorKind::path_file_access_error},     // access denied
    {15, ErrorKind::device_unavailable},        // invalid drive
    {19, ErrorKind::path_file_access_error},    // write protected
    {21, ErrorKind::device_unavailable},        // drive not ready
    {32, ErrorKind::permission_denied},         // sharing violation
    {33, ErrorKind::permission_denied},         // lock violation
    {39, ErrorKind::disk_full},                 // handle disk full
    {53, ErrorKind::path_not_found},            // network path not found
    {67, ErrorKind::path_not_found},            // network name not found
    {80, ErrorKind::path_file_access_error},    // file exists
    {84, ErrorKind::too_many_files},            // out of structures
    {109, ErrorKind::device_io_error},          // broken pipe
    {111, ErrorKind::bad_file_name},            // name too long for the buffer
    {112, ErrorKind::disk_full},                // disk full
    {123, ErrorKind::bad_file_name},            // invalid name
    {161, ErrorKind::bad_file_name},            // bad path name
    {183, ErrorKind::path_file_access_error},   // already exists
    {206, ErrorKind::bad_file_name},            // file name too long
    {232, ErrorKind::device_io_error},          // pipe being closed
    {267, ErrorKind::path_not_found},           // not a directory
    {433, ErrorKind::path_file_access_error},   // a device that is not there (a socket)
    {1224, ErrorKind::permission_denied},       // mapped by another program
    {1920, ErrorKind::path_file_access_error},  // file cannot be accessed
}};

static_assert(std::is_sorted(rows.begin(), rows.end(), [](Row a, Row b) { return a.code < b.code; }));

bool is_disk_full(std::uint32_t code) { return code == 39 || code == 112; }

}  // namespace

ErrorKind error_from_win32(std::uint32_t code, FileOperation operation) {
  // As on DOS, a full disk met while creating a file is a full directory.
  if (is_disk_full(code) && operation == FileOperation::create) return ErrorKind::too_many_files;
  const auto row =
      std::lower_bound(rows.begin(), rows.end(), code, [](Row r, std::uint32_t c) { return r.code < c; });
  if (row == rows.end() || row->code != code) return ErrorKind::device_io_error;
  return row->kind;
}

}  // namespace velmext
