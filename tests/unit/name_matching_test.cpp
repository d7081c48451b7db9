#include "platform/name_matching.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "platform/posix/errno_map.hpp"
#include "platform/posix/posix_file_system.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

struct WildcardCase {
  const char* name;
  std::string_view pattern;
  std::string_view file;
  bool matches;
};

class Wildcards : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(Wildcards, MatchIgnoringCase) {
  EXPECT_EQ(wildcard_match(GetParam().pattern, GetParam().file), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Patterns, Wildcards,
                         ::testing::Values(WildcardCase{"Exact", "talk", "talk", true},
                                           WildcardCase{"CaseIgnored", "TALK", "talk", true},
                                           WildcardCase{"NonAsciiCaseCounts", "\xc3\x84", "\xc3\xa4", false},
                                           WildcardCase{"EmptyMatchesAll", "", "anything", true},
                                           WildcardCase{"StarAll", "*", "a.b.c", true},
                                           WildcardCase{"StarCrossesPeriods", "t*k", "ta.lk", true},
                                           WildcardCase{"StarEmptyRun", "talk*", "talk", true},
                                           WildcardCase{"QuestionOne", "t?lk", "talk", true},
                                           WildcardCase{"QuestionNotZero", "talk?", "talk", false},
                                           WildcardCase{"Backtracks", "*a*b", "xaxxab", true},
                                           WildcardCase{"NoMatch", "*.dat", "talk.wav", false},
                                           WildcardCase{"Prefix", "tal", "talk", false}),
                         velmext::testing::CaseName{});

TEST(PickEntry, PrefersTheExactNameThenTheFirstInByteOrder) {
  const std::vector<std::string> names{"TALK", "Talk", "tALK", "talk", "zzz"};
  EXPECT_EQ(pick_entry(names, "talk"), "talk");
  EXPECT_EQ(pick_entry(names, "TaLk"), "TALK");
  const std::vector<std::string> lower{"Talk", "talk"};
  EXPECT_EQ(pick_entry(lower, "TALK"), "Talk");
  EXPECT_EQ(pick_entry(names, "walk"), std::nullopt);
}

TEST(SplitPath, SeparatesTheLastPart) {
  EXPECT_EQ(split_path("a/b/c").directory, "a/b/");
  EXPECT_EQ(split_path("a/b/c").last, "c");
  EXPECT_EQ(split_path("c").directory, "");
  EXPECT_EQ(split_path("dir/").last, "");
  EXPECT_EQ(split_path("/x").directory, "/");
}

TEST(LeadingPaths, GoPartByPart) {
  using Paths = std::vector<std::string_view>;
  EXPECT_EQ(leading_paths("a/b/c"), (Paths{"a", "a/b", "a/b/c"}));
  EXPECT_EQ(leading_paths("out"), (Paths{"out"}));
  EXPECT_EQ(leading_paths("/x//y/"), (Paths{"/x", "/x//y"}));
  EXPECT_EQ(leading_paths("./out/../o"), (Paths{".", "./out", "./out/..", "./out/../o"}));
  EXPECT_EQ(leading_paths("/"), Paths{});
  EXPECT_EQ(leading_paths(""), Paths{});
}

TEST(HostRefusesName, NulAndOverlongComponents) {
  using namespace std::string_literals;
  EXPECT_TRUE(host_refuses_name("ta\0lk"s));
  EXPECT_TRUE(host_refuses_name(std::string(256, 'a')));
  EXPECT_FALSE(host_refuses_name(std::string(255, 'a')));
  EXPECT_TRUE(host_refuses_name("dir/" + std::string(256, 'a') + "/x"));
  EXPECT_FALSE(host_refuses_name(""));
}

struct ErrnoCase {
  const char* name;
  int error;
  FileOperation operation;
  ErrorKind kind;
};

class ErrnoMessages : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoMessages, MapToTheToolsMessages) {
  EXPECT_EQ(message_of(error_from_errno(GetParam().error, GetParam().operation)),
            message_of(GetParam().kind));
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

}  // namespace
}  // namespace velmext
