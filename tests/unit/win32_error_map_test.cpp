/*
 * Checks how Windows error codes become the tool's own errors. A code together with the file
 * operation that met it selects the error kind, while the code alone selects the descriptive words
 * kept as the status's cause. The table at the end feeds two parameterized tests, one for the
 * message and one for the cause, so a new row is checked for both. Separate tests pin a few
 * descriptions word for word and the fallback for codes without an entry.
 */
#include "platform/windows/win32_error_map.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

// `operation` is part of the input because the same code can mean different things: 112 while
// writing is a full disk, but while creating it is reported as too many files.
struct Win32ErrorCase {
  const char* name;
  std::uint32_t code;
  FileOperation operation;
  ErrorKind kind;
};

class Win32ErrorMessages : public ::testing::TestWithParam<Win32ErrorCase> {};

// Compares message texts, not kinds, so two kinds that shared a text would pass for one another
// here.
TEST_P(Win32ErrorMessages, MapToTheToolsMessages) {
  EXPECT_EQ(message_of(error_from_win32(GetParam().code, GetParam().operation)), message_of(GetParam().kind));
}

// The status carries the code's words, whatever the tool makes of the code.
TEST_P(Win32ErrorMessages, CarryAFixedDescription) {
  // Neither call passes a source of system words, so both sides take the same default and the
  // cause must match exactly.
  const Status status = error_from_win32(GetParam().code, GetParam().operation);
  EXPECT_EQ(status.cause(), win32_error_description(GetParam().code));
  EXPECT_FALSE(status.cause().empty());
}

// The last code has no description of its own and shows the fixed text that keeps a cause from
// being empty.
TEST(Win32ErrorDescription, NamesTheCommonErrorsAsWindowsDoesInEnglish) {
  EXPECT_EQ(win32_error_description(5), "Access is denied");
  EXPECT_EQ(win32_error_description(2), "The system cannot find the file specified");
  EXPECT_EQ(win32_error_description(112), "There is not enough space on the disk");
  EXPECT_EQ(win32_error_description(0xFFFFU), "Unexpected system error");
}

// Stands in for the system's message lookup. It knows code 13 and answers any other with an empty
// string, which must count as no answer.
std::string_view system_words(std::uint32_t code) { return code == 13 ? "The data is invalid" : ""; }

// A code the table lacks takes the words the system gives, if any.
TEST(Win32ErrorDescription, OfACodeTheTableLacksIsTheSystemsOwn) {
  // The three lines follow the order of choice: 13 gets the system's words, 0xFFFF gets the fixed
  // text because the system's answer is empty, and 5 keeps the table's words although the system
  // has none for it.
  EXPECT_EQ(win32_error_description(13, system_words), "The data is invalid");
  EXPECT_EQ(win32_error_description(0xFFFFU, system_words), "Unexpected system error");
  EXPECT_EQ(win32_error_description(5, system_words), "Access is denied");
  // The borrowed words change the cause but not the kind, which stays the general device error.
  const Status status = error_from_win32(13, FileOperation::read, system_words);
  EXPECT_EQ(status.cause(), "The data is invalid");
  EXPECT_EQ(status.kind(), ErrorKind::device_io_error);
}

// Short names for the rows below. Inside this namespace they hide global functions of the same
// name, such as the POSIX read and write, so unqualified uses further down mean these constants.
constexpr FileOperation lookup = FileOperation::lookup;
constexpr FileOperation open = FileOperation::open;
constexpr FileOperation create = FileOperation::create;
constexpr FileOperation read = FileOperation::read;
constexpr FileOperation write = FileOperation::write;
constexpr FileOperation lock = FileOperation::lock;
constexpr FileOperation close = FileOperation::close;

// Codes 39 and 112 appear with more than one operation because the result depends on it: writing
// gives disk_full, as does closing for 112, while creating gives too_many_files. Code 33 gives
// permission_denied for locking and reading alike. The last three rows cover the general fallback:
// an unlisted code, 0, which means success in Windows, and the largest 32-bit value, which must
// not be mistaken for a small or negative number.
INSTANTIATE_TEST_SUITE_P(
    Codes, Win32ErrorMessages,
    ::testing::Values(Win32ErrorCase{"FileNotFound", 2, open, ErrorKind::path_not_found},
                      Win32ErrorCase{"PathNotFound", 3, lookup, ErrorKind::path_not_found},
                      Win32ErrorCase{"TooManyOpenFiles", 4, open, ErrorKind::too_many_files},
                      Win32ErrorCase{"AccessDenied", 5, create, ErrorKind::path_file_access_error},
                      Win32ErrorCase{"InvalidDrive", 15, lookup, ErrorKind::device_unavailable},
                      Win32ErrorCase{"WriteProtected", 19, create, ErrorKind::path_file_access_error},
                      Win32ErrorCase{"DriveNotReady", 21, open, ErrorKind::device_unavailable},
                      Win32ErrorCase{"SharingViolation", 32, open, ErrorKind::permission_denied},
                      Win32ErrorCase{"LockViolation", 33, lock, ErrorKind::permission_denied},
                      Win32ErrorCase{"LockViolationReading", 33, read, ErrorKind::permission_denied},
                      Win32ErrorCase{"HandleDiskFullWriting", 39, write, ErrorKind::disk_full},
                      Win32ErrorCase{"HandleDiskFullCreating", 39, create, ErrorKind::too_many_files},
                      Win32ErrorCase{"FileExists", 80, create, ErrorKind::path_file_access_error},
                      Win32ErrorCase{"BrokenPipe", 109, write, ErrorKind::device_io_error},
                      Win32ErrorCase{"DiskFullWriting", 112, write, ErrorKind::disk_full},
                      Win32ErrorCase{"DiskFullClosing", 112, close, ErrorKind::disk_full},
                      Win32ErrorCase{"DiskFullCreating", 112, create, ErrorKind::too_many_files},
                      Win32ErrorCase{"InvalidName", 123, open, ErrorKind::bad_file_name},
                      Win32ErrorCase{"BadPathName", 161, lookup, ErrorKind::bad_file_name},
                      Win32ErrorCase{"AlreadyExists", 183, create, ErrorKind::path_file_access_error},
                      Win32ErrorCase{"NameTooLong", 206, create, ErrorKind::bad_file_name},
                      Win32ErrorCase{"PipeClosing", 232, write, ErrorKind::device_io_error},
                      Win32ErrorCase{"NotADirectory", 267, lookup, ErrorKind::path_not_found},
                      Win32ErrorCase{"NoSuchDevice", 433, open, ErrorKind::path_file_access_error},
                      Win32ErrorCase{"NetworkPathNotFound", 53, open, ErrorKind::path_not_found},
                      Win32ErrorCase{"MappedByAnotherProgram", 1224, create, ErrorKind::permission_denied},
                      Win32ErrorCase{"InvalidHandle", 6, open, ErrorKind::device_io_error},
                      Win32ErrorCase{"DeviceNotFunctioning", 31, read, ErrorKind::device_io_error},
                      Win32ErrorCase{"NetworkDeviceGone", 55, write, ErrorKind::device_unavailable},
                      Win32ErrorCase{"NetworkAccessDenied", 65, open, ErrorKind::path_file_access_error},
                      Win32ErrorCase{"NetworkResourceOfAnotherType", 66, lookup, ErrorKind::path_not_found},
                      Win32ErrorCase{"DirectoryNotEmpty", 145, close, ErrorKind::path_file_access_error},
                      Win32ErrorCase{"ResourceBusy", 170, open, ErrorKind::permission_denied},
                      Win32ErrorCase{"DeletePending", 303, open, ErrorKind::path_file_access_error},
                      Win32ErrorCase{"NameCannotBeResolved", 1921, open, ErrorKind::path_not_found},
                      Win32ErrorCase{"UnknownCodeIsAnIoError", 13, read, ErrorKind::device_io_error},
                      Win32ErrorCase{"SuccessIsNoMessageOfOurs", 0, read, ErrorKind::device_io_error},
                      Win32ErrorCase{"LargeCodeIsAnIoError", 0xFFFFFFFFU, write, ErrorKind::device_io_error}),
    velmext::testing::CaseName{});

}  // namespace
}  // namespace velmext
