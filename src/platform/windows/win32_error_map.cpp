/*
 * Translates Win32 error codes through one sorted table, searched by row_of. error_from_win32
 * combines the row's kind with its description, except that the operation can change the kind for
 * a full disk; the description stays that of the code. A code without a row is still reported, as
 * a device I/O error with a general description, so callers need not check whether a code is
 * known.
 */
#include "platform/windows/win32_error_map.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace velmext {

namespace {

// One known code with its meaning. The description views a string literal, which matters because a
// Status keeps only the view and outlives the lookup.
struct Row {
  std::uint32_t code;
  ErrorKind kind;
  std::string_view description;  // as Windows words it in English, without the full stop
};

// Codes as winerror.h numbers them, in ascending order. The descriptions are
// fixed here rather than asked of the system, so that a report reads the
// same whatever language Windows speaks.
constexpr std::array<Row, 27> rows{{
    {1, ErrorKind::device_io_error, "Incorrect function"},
    {2, ErrorKind::path_not_found, "The system cannot find the file specified"},
    {3, ErrorKind::path_not_found, "The system cannot find the path specified"},
    {4, ErrorKind::too_many_files, "The system cannot open the file"},
    {5, ErrorKind::path_file_access_error, "Access is denied"},
    {15, ErrorKind::device_unavailable, "The system cannot find the drive specified"},
    {19, ErrorKind::path_file_access_error, "The media is write protected"},
    {21, ErrorKind::device_unavailable, "The device is not ready"},
    {32, ErrorKind::permission_denied,
     "The process cannot access the file because it is being used by another process"},
    {33, ErrorKind::permission_denied,
     "The process cannot access the file because another process has locked a portion of the file"},
    {39, ErrorKind::disk_full, "The disk is full"},
    {53, ErrorKind::path_not_found, "The network path was not found"},
    {67, ErrorKind::path_not_found, "The network name cannot be found"},
    {80, ErrorKind::path_file_access_error, "The file exists"},
    {84, ErrorKind::too_many_files, "Storage to process this request is not available"},
    {109, ErrorKind::device_io_error, "The pipe has been ended"},
    {111, ErrorKind::bad_file_name, "The file name is too long"},
    {112, ErrorKind::disk_full, "There is not enough space on the disk"},
    {123, ErrorKind::bad_file_name, "The filename, directory name, or volume label syntax is incorrect"},
    {161, ErrorKind::bad_file_name, "The specified path is invalid"},
    {183, ErrorKind::path_file_access_error, "Cannot create a file when that file already exists"},
    {206, ErrorKind::bad_file_name, "The filename or extension is too long"},
    {232, ErrorKind::device_io_error, "The pipe is being closed"},
    {267, ErrorKind::path_not_found, "The directory name is invalid"},
    {433, ErrorKind::path_file_access_error, "A device which does not exist was specified"},
    {1224, ErrorKind::permission_denied,
     "The requested operation cannot be performed on a file with a user-mapped section open"},
    {1920, ErrorKind::path_file_access_error, "The file cannot be accessed by the system"},
}};

// The binary search in row_of relies on this order, so a row added in the wrong place stops the
// build. Two rows with the same code would pass, and the search would find the first.
static_assert(std::is_sorted(rows.begin(), rows.end(), [](Row a, Row b) { return a.code < b.code; }));

// Both codes that mean a full disk, kept together so that the exception for creating a file covers
// each of them.
bool is_disk_full(std::uint32_t code) { return code == 39 || code == 112; }

const Row* row_of(std::uint32_t code) {
  // Finds the first row whose code is not below the one asked for, which need not be equal. Code 6
  // stops at the row for 15, so the comparison below turns it into null; a code above 1920 reaches
  // the end, which must be tested before the row is read.
  const auto row =
      std::lower_bound(rows.begin(), rows.end(), code, [](Row r, std::uint32_t c) { return r.code < c; });
  return row == rows.end() || row->code != code ? nullptr : &*row;
}

}  // namespace

std::string_view win32_error_description(std::uint32_t code) {
  const Row* row = row_of(code);
  return row ? row->description : "Unexpected system error";
}

// Code 112 met on a write gives disk_full, but on a create too_many_files, both with "There is not
// enough space on the disk" as the cause. The create case has to come before the table lookup,
// whose rows know nothing of the operation.
Status error_from_win32(std::uint32_t code, FileOperation operation) {
  const std::string_view description = win32_error_description(code);
  // As on DOS, a full disk met while creating a file is a full directory.
  if (is_disk_full(code) && operation == FileOperation::create)
    return {ErrorKind::too_many_files, description};
  const Row* row = row_of(code);
  return {row ? row->kind : ErrorKind::device_io_error, description};
}

}  // namespace velmext
