// What the POSIX layer refuses and what an errno means to the user.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>

#include "case_name.hpp"
#include "platform/posix/errno_map.hpp"
#include "platform/posix/posix_file_system.hpp"
#include "temp_dir.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

TEST(HostRefusesName, NulAndOverlongComponents) {
  using namespace std::string_literals;
  // The s suffix makes a std::string of all five characters, NUL included; as a plain literal the
  // name would end at "ta" and there would be nothing to refuse.
  EXPECT_TRUE(host_refuses_name("ta\0lk"s));
  // With the next line this pins the limit for one component between 255 and 256 bytes.
  EXPECT_TRUE(host_refuses_name(std::string(256, 'a')));
  EXPECT_FALSE(host_refuses_name(std::string(255, 'a')));
  // The overlong component sits between a short directory and a short last name, so a check of
  // just the part after the last slash would miss it.
  EXPECT_TRUE(host_refuses_name("dir/" + std::string(256, 'a') + "/x"));
  EXPECT_FALSE(host_refuses_name(""));
}

// The operation is part of the input because one errno can mean different things: ENOSPC gives
// too_many_files on create but disk_full on write, and EACCES gives path_file_access_error on
// create but permission_denied on lock.
struct ErrnoCase {
  const char* name;
  int error;
  FileOperation operation;
  ErrorKind kind;
};

class ErrnoMessages : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoMessages, MapToTheToolsMessages) {
  // Compares texts, so two kinds that share a message would not be told apart here.
  EXPECT_EQ(message_of(error_from_errno(GetParam().error, GetParam().operation)),
            message_of(GetParam().kind));
}

// The report names the system's own words, whatever the tool makes of them.
TEST_P(ErrnoMessages, CarryTheSystemsDescription) {
  EXPECT_EQ(error_from_errno(GetParam().error, GetParam().operation).cause(),
            std::string_view(std::strerror(GetParam().error)));
}

TEST(ErrnoDescription, OutsideTheSystemsNumbersIsStillText) {
  EXPECT_EQ(errno_description(-1), "Unknown error");
  EXPECT_EQ(errno_description(100000), "Unknown error");
  // Kept for the run: the same text at the same place each time.
  EXPECT_EQ(errno_description(EACCES).data(), errno_description(EACCES).data());
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ErrnoMessages,
    ::testing::Values(
        ErrnoCase{"TooLong", ENAMETOOLONG, FileOperation::open, ErrorKind::bad_file_name},
        ErrnoCase{"Access", EACCES, FileOperation::create, ErrorKind::path_file_access_error},
        ErrnoCase{"ReadOnlyFs", EROFS, FileOperation::create, ErrorKind::path_file_access_error},
        ErrnoCase{"IsDirectory", EISDIR, FileOperation::create, ErrorKind::path_file_access_error},
        ErrnoCase{"LockAccess", EACCES, FileOperation::lock, ErrorKind::permission_denied},
        ErrnoCase{"LockAgain", EAGAIN, FileOperation::lock, ErrorKind::permission_denied},
        ErrnoCase{"Missing", ENOENT, FileOperation::open, ErrorKind::path_not_found},
        ErrnoCase{"NotDirectory", ENOTDIR, FileOperation::open, ErrorKind::path_not_found},
        ErrnoCase{"OutOfDescriptors", EMFILE, FileOperation::open, ErrorKind::too_many_files},
        ErrnoCase{"NoSpaceCreating", ENOSPC, FileOperation::create, ErrorKind::too_many_files},
        ErrnoCase{"NoSpaceWriting", ENOSPC, FileOperation::write, ErrorKind::disk_full},
        ErrnoCase{"QuotaWriting", EDQUOT, FileOperation::write, ErrorKind::disk_full},
        ErrnoCase{"TooBigWriting", EFBIG, FileOperation::write, ErrorKind::disk_full},
        ErrnoCase{"BrokenPipe", EPIPE, FileOperation::write, ErrorKind::device_io_error},
        ErrnoCase{"IoError", EIO, FileOperation::read, ErrorKind::device_io_error}),
    velmext::testing::CaseName{});

TEST(PosixFile, ReadsNothingIntoAnEmptySpan) {
  // An empty span may hold no storage at all: a read of nothing touches none.
  const testing::TempDir dir;
  dir.write("talk", "abc");
  PosixFileSystem files;
  const std::string name = (dir / "talk").string();
  ASSERT_TRUE(files.exists_matching(name).value());
  auto opened = files.open_archive(name);
  // ASSERT rather than EXPECT: value() is used next and the pointer in it is dereferenced, so a
  // failed open has to end the test here.
  ASSERT_TRUE(opened.ok());
  ASSERT_NE(opened.value(), nullptr);
  EXPECT_EQ(opened.value()->read_at(1, std::span<std::byte>{}), ErrorKind::none);
  // Starts zeroed, so the 'c' found below must come from the read. Offset 1 of "abc" gives 'b' and
  // 'c', and a read that stops exactly at the end of the file is no error.
  std::array<std::byte, 2> two{};
  EXPECT_EQ(opened.value()->read_at(1, two), ErrorKind::none);
  EXPECT_EQ(two[1], std::byte{'c'});
}

}  // namespace
}  // namespace velmext
