#include "archive/output_name.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "case_name.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

struct StemCase {
  const char* name;
  std::string_view archive_name;
  std::optional<std::string_view> output_dir;
  std::string_view first_output;
  PathStyle style = PathStyle::posix;
};

class OutputNames : public ::testing::TestWithParam<StemCase> {};

constexpr PathStyle windows = PathStyle::windows;

TEST_P(OutputNames, FollowTheStem) {
  const StemCase& c = GetParam();
  EXPECT_EQ(make_output_name(output_stem(c.archive_name, c.output_dir, c.style), 1), c.first_output);
}

INSTANTIATE_TEST_SUITE_P(
    Stems, OutputNames,
    ::testing::Values(
        StemCase{"NextToTheArchive", "SNDS/TALK.DAT", std::nullopt, "SNDS/TALK.DAT_1.wav"},
        StemCase{"IntoADirectory", "SNDS/TALK.DAT", "out", "out/TALK.DAT_1.wav"},
        StemCase{"AbsoluteArchive", "/GAME/SNDS/TALK", "out", "out/TALK_1.wav"},
        StemCase{"ArchiveWithoutADirectory", "TALK", "a/b", "a/b/TALK_1.wav"},
        StemCase{"DirectoryWithASlash", "TALK", "out/", "out/TALK_1.wav"},
        StemCase{"RootDirectory", "TALK", "/", "/TALK_1.wav"},
        StemCase{"BlanksKept", "MY TALK", "my wavs", "my wavs/MY TALK_1.wav"},
        StemCase{"WindowsBackslashJoins", "SNDS\\TALK.DAT", "out", "out\\TALK.DAT_1.wav", windows},
        StemCase{"WindowsBackslashJoinsSlashedDirectory", "TALK", "a/b", "a/b\\TALK_1.wav", windows},
        StemCase{"WindowsDirectoryWithABackslash", "TALK", "out\\", "out\\TALK_1.wav", windows},
        StemCase{"WindowsDirectoryWithASlash", "TALK", "out/", "out/TALK_1.wav", windows},
        StemCase{"WindowsDriveAlone", "TALK", "d:", "d:TALK_1.wav", windows},
        StemCase{"WindowsArchiveOnADrive", "C:TALK", "out", "out\\TALK_1.wav", windows},
        StemCase{"WindowsNextToTheArchive", "C:\\SNDS\\TALK", std::nullopt, "C:\\SNDS\\TALK_1.wav", windows},
        StemCase{"PosixBackslashIsAByte", "A\\TALK", "out", "out/A\\TALK_1.wav"}),
    velmext::testing::CaseName{});

struct ParentsCase {
  const char* name;
  std::string_view output_dir;
  std::string_view archive_directory;
  std::string_view directory;
  PathStyle style = PathStyle::posix;
};

class ParentsBelow : public ::testing::TestWithParam<ParentsCase> {};

TEST_P(ParentsBelow, KeepTheArchivesDirectoryPart) {
  const ParentsCase& c = GetParam();
  EXPECT_EQ(output_dir_with_parents(c.output_dir, c.archive_directory, c.style), c.directory);
}

INSTANTIATE_TEST_SUITE_P(
    Directories, ParentsBelow,
    ::testing::Values(ParentsCase{"Relative", "out", "game/SNDS/", "out/game/SNDS"},
                      ParentsCase{"None", "out", "", "out"},
                      ParentsCase{"DotsAndDoubledSlashes", "out/", "./game//./SNDS/", "out/game/SNDS"},
                      ParentsCase{"AbsoluteLosesItsRoot", "out", "/media/cd/", "out/media/cd"},
                      ParentsCase{"WindowsDrive", "out", "C:\\GAME\\", "out\\GAME", windows},
                      ParentsCase{"WindowsDriveAlone", "out", "C:SNDS\\", "out\\SNDS", windows},
                      ParentsCase{"WindowsShare", "d:", "\\\\srv\\share\\game\\", "d:game", windows}),
    velmext::testing::CaseName{});

TEST(ParentPart, IsADotDotPartAlone) {
  EXPECT_TRUE(has_parent_part("../talk"));
  EXPECT_TRUE(has_parent_part("game/../talk"));
  EXPECT_TRUE(has_parent_part("a\\..\\talk", windows));
  EXPECT_FALSE(has_parent_part("a\\..\\talk", PathStyle::posix));
  EXPECT_FALSE(has_parent_part("..talk/x..y/...", PathStyle::posix));
}

}  // namespace
}  // namespace velmext
