/*
 * Turns a Win32 error code into an error kind and an English description by binary search in a
 * constant table ordered by code. The description is settled first, from the table or else from
 * the caller's fallback function, and the kind is then chosen from the operation and the table.
 * The operation matters only for a full disk. Nothing here changes after compilation, so the
 * lookups need no lock; whatever state the fallback keeps is its own affair.
 */
#include "platform/windows/win32_error_map.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace velmext {

namespace {

// One code's meaning whatever the operation; the exception for a full disk is made in
// error_from_win32, not here. The descriptions are string literals, so views of them stay valid
// for the whole run.
struct Row {
  std::uint32_t code;
  ErrorKind kind;
  std::string_view description;  // as Windows words it in English, without the full stop
};

// Codes as winerror.h numbers them, in ascending order. The descriptions are
// fixed here rather than asked of the system, so that a report reads the
// same whatever language Windows speaks.
constexpr std::array<Row, 58> rows{{
    {1, ErrorKind::device_io_error, "Incorrect function"},
    {2, ErrorKind::path_not_found, "The system cannot find the file specified"},
    {3, ErrorKind::path_not_found, "The system cannot find the path specified"},
    {4, ErrorKind::too_many_files, "The system cannot open the file"},
    {5, ErrorKind::path_file_access_error, "Access is denied"},
    {6, ErrorKind::device_io_error, "The handle is invalid"},
    {8, ErrorKind::device_io_error, "Not enough memory resources are available to process this command"},
    {14, ErrorKind::device_io_error, "Not enough memory resources are available to complete this operation"},
    {15, ErrorKind::device_unavailable, "The system cannot find the drive specified"},
    {17, ErrorKind::path_file_access_error, "The system cannot move the file to a different disk drive"},
    {19, ErrorKind::path_file_access_error, "The media is write protected"},
    {21, ErrorKind::device_unavailable, "The device is not ready"},
    {23, ErrorKind::device_io_error, "Data error (cyclic redundancy check)"},
    {25, ErrorKind::device_io_error, "The drive cannot locate a specific area or track on the disk"},
    {27, ErrorKind::device_io_error, "The drive cannot find the sector requested"},
    {29, ErrorKind::device_io_error, "The system cannot write to the specified device"},
    {30, ErrorKind::device_io_error, "The system cannot read from the specified device"},
    {31, ErrorKind::device_io_error, "A device attached to the system is not functioning"},
    {32, ErrorKind::permission_denied,
     "The process cannot access the file because it is being used by another process"},
    {33, ErrorKind::permission_denied,
     "The process cannot access the file because another process has locked a portion of the file"},
    {36, ErrorKind::too_many_files, "Too many files opened for sharing"},
    {38, ErrorKind::device_io_error, "Reached the end of the file"},
    {39, ErrorKind::disk_full, "The disk is full"},
    {50, ErrorKind::device_io_error, "The request is not supported"},
    {53, ErrorKind::path_not_found, "The network path was not found"},
    {55, ErrorKind::device_unavailable, "The specified network resource or device is no longer available"},
    {59, ErrorKind::device_io_error, "An unexpected network error occurred"},
    {64, ErrorKind::device_io_error, "The specified network name is no longer available"},
    {65, ErrorKind::path_file_access_error, "Network access is denied"},
    {66, ErrorKind::path_not_found, "The network resource type is not correct"},
    {67, ErrorKind::path_not_found, "The network name cannot be found"},
    {80, ErrorKind::path_file_access_error, "The file exists"},
    {84, ErrorKind::too_many_files, "Storage to process this request is not available"},
    {87, ErrorKind::device_io_error, "The parameter is incorrect"},
    {109, ErrorKind::device_io_error, "The pipe has been ended"},
    {111, ErrorKind::bad_file_name, "The file name is too long"},
    {112, ErrorKind::disk_full, "There is not enough space on the disk"},
    {121, ErrorKind::device_io_error, "The semaphore timeout period has expired"},
    {123, ErrorKind::bad_file_name, "The filename, directory name, or volume label syntax is incorrect"},
    {145, ErrorKind::path_file_access_error, "The directory is not empty"},
    {161, ErrorKind::bad_file_name, "The specified path is invalid"},
    {170, ErrorKind::permission_denied, "The requested resource is in use"},
    {183, ErrorKind::path_file_access_error, "Cannot create a file when that file already exists"},
    {206, ErrorKind::bad_file_name, "The filename or extension is too long"},
    {232, ErrorKind::device_io_error, "The pipe is being closed"},
    {267, ErrorKind::path_not_found, "The directory name is invalid"},
    {303, ErrorKind::path_file_access_error,
     "The file cannot be opened because it is in the process of being deleted"},
    {433, ErrorKind::path_file_access_error, "A device which does not exist was specified"},
    {995, ErrorKind::device_io_error,
     "The I/O operation has been aborted because of either a thread exit or an application request"},
    {1006, ErrorKind::device_io_error,
     "The volume for a file has been externally altered so that the opened file is no longer valid"},
    {1117, ErrorKind::device_io_error, "The request could not be performed because of an I/O device error"},
    {1224, ErrorKind::permission_denied,
     "The requested operation cannot be performed on a file with a user-mapped section open"},
    {1314, ErrorKind::path_file_access_error, "A required privilege is not held by the client"},
    {1392, ErrorKind::device_io_error, "The file or directory is corrupted and unreadable"},
    {1393, ErrorKind::device_io_error, "The disk structure is corrupted and unreadable"},
    {1450, ErrorKind::device_io_error,
     "Insufficient system resources exist to complete the requested service"},
    {1920, ErrorKind::path_file_access_error, "The file cannot be accessed by the system"},
    {1921, ErrorKind::path_not_found, "The name of the file cannot be resolved by the system"},
}};

// The binary search in row_of relies on this order, so a row put in the wrong place stops the
// build. Raising the array's size without adding a row stops it too: the spare row at the end gets
// code 0, which is below 1921. Two rows with the same code would pass, and the search would find
// the first.
static_assert(std::is_sorted(rows.begin(), rows.end(), [](Row a, Row b) { return a.code < b.code; }));

// The same two codes whose rows carry ErrorKind::disk_full; a further such row needs its code here
// as well, or creating a file would report it as disk_full.
bool is_disk_full(std::uint32_t code) { return code == 39 || code == 112; }

// Null when the table has no such code. The pointer goes into the constant table, so it stays
// valid and nobody frees it.
const Row* row_of(std::uint32_t code) {
  // Finds the first row whose code is not below the one sought, which need not be a match: 7 stops
  // at the row for 8.
  const auto row =
      std::lower_bound(rows.begin(), rows.end(), code, [](Row r, std::uint32_t c) { return r.code < c; });
  // The end is tested first because it must not be dereferenced: 2000 lies past the last row,
  // 1921, and gets there. The second test turns away a neighbour, such as row 8 found for 7.
  return row == rows.end() || row->code != code ? nullptr : &*row;
}

}  // namespace

// The table wins over the fallback, which is asked only about codes without a row. Its view is
// handed on without a copy, so the text behind it must outlive the use of the result.
std::string_view win32_error_description(std::uint32_t code, UnknownErrorText unknown) {
  if (const Row* row = row_of(code)) return row->description;
  const std::string_view words = unknown ? unknown(code) : std::string_view();
  // Covers both a null fallback and one that found no words, so the description is never empty.
  return words.empty() ? "Unexpected system error" : words;
}

// Expects a code from a call that failed. Zero has no row, so ERROR_SUCCESS would come back as
// device_io_error; success has to be told apart before the call.
Status error_from_win32(std::uint32_t code, FileOperation operation, UnknownErrorText unknown) {
  // Settled before the kind, so both returns share it: code 112 gives too_many_files on create and
  // disk_full on write, each time with "There is not enough space on the disk".
  const std::string_view description = win32_error_description(code, unknown);
  // As on DOS, a full disk met while creating a file is a full directory.
  if (is_disk_full(code) && operation == FileOperation::create)
    return {ErrorKind::too_many_files, description};
  const Row* row = row_of(code);
  // A code without a row still yields an error, the general device_io_error, even when the
  // fallback had words for it: they change the description, not the kind.
  return {row ? row->kind : ErrorKind::device_io_error, description};
}

}  // namespace velmext
