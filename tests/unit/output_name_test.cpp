#include "archive/output_name.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "case_name.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

struct StemCase {
  const char* name;
  std::string_view archive_name;
  // With nullopt the archive's own path is kept whole; a directory replaces whatever directory or
  // drive the archive name had.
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
        StemCase{"WindowsJoinsWithTheDirectorysSlash", "TALK", "a/b", "a/b/TALK_1.wav", windows},
        StemCase{"WindowsJoinsWithTheDirectorysLastSeparator", "TALK", "a/b\\c", "a/b\\c\\TALK_1.wav",
                 windows},
        StemCase{"WindowsJoinsADriveAndPartWithABackslash", "TALK", "z:out", "z:out\\TALK_1.wav", windows},
        StemCase{"WindowsDropsTrailingDots", "TALK.", std::nullopt, "TALK_1.wav", windows},
        StemCase{"WindowsDropsTrailingDotsAndBlanks", "SNDS\\TALK.DAT. .", std::nullopt,
                 "SNDS\\TALK.DAT_1.wav", windows},
        StemCase{"WindowsDropsTrailingDotsIntoADirectory", "talk.", "out", "out\\talk_1.wav", windows},
        StemCase{"PosixKeepsTrailingDots", "TALK. ", std::nullopt, "TALK. _1.wav"},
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
                      ParentsCase{"WindowsShare", "d:", "\\\\srv\\share\\game\\", "d:game", windows},
                      ParentsCase{"WindowsJoinsWithTheDirectorysSeparator", "new/deeper", "game\\snds\\",
                                  "new/deeper/game/snds", windows}),
    velmext::testing::CaseName{});

TEST(ParentPart, IsADotDotPartAlone) {
  EXPECT_TRUE(has_parent_part("../talk"));
  EXPECT_TRUE(has_parent_part("game/../talk"));
  EXPECT_TRUE(has_parent_part("a\\..\\talk", windows));
  EXPECT_FALSE(has_parent_part("a\\..\\talk", PathStyle::posix));
  EXPECT_FALSE(has_parent_part("..talk/x..y/...", PathStyle::posix));
}

struct TemplateCase {
  const char* name;
  std::string_view text;
  std::string_view archive;
  int number;
  int entry_count;
  std::optional<std::string> record;
  std::string expanded;
};

class NameTemplate : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(NameTemplate, FillsItsFields) {
  const TemplateCase& c = GetParam();
  const auto parsed = OutputNameTemplate::parse(c.text);
  ASSERT_TRUE(std::holds_alternative<OutputNameTemplate>(parsed)) << std::get<std::string>(parsed);
  EXPECT_EQ(std::get<OutputNameTemplate>(parsed).expand(c.archive, c.number, c.entry_count, c.record),
            c.expanded);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, NameTemplate,
    ::testing::Values(TemplateCase{"TheDefault", "{archive}_{n}", "TALK.VLM", 3, 12, std::nullopt,
                                   "TALK.VLM_3"},
                      TemplateCase{"Stem", "{stem}", "TALK.VLM", 3, 12, std::nullopt, "TALK"},
                      TemplateCase{"StemOfTwoDots", "{stem}", "A.B.C", 1, 1, std::nullopt, "A.B"},
                      TemplateCase{"StemOfADotFile", "{stem}", ".TALK", 1, 1, std::nullopt, ".TALK"},
                      TemplateCase{"StemWithoutExtension", "{stem}", "TALK", 1, 1, std::nullopt, "TALK"},
                      TemplateCase{"PaddedToTwo", "{stem}-{n0}", "TALK.VLM", 3, 12, std::nullopt, "TALK-03"},
                      TemplateCase{"PaddedToThree", "{n0}", "T", 7, 100, std::nullopt, "007"},
                      TemplateCase{"NotPaddedBelowTen", "{n0}", "T", 7, 9, std::nullopt, "7"},
                      TemplateCase{"FullWidthIsKept", "{n0}", "T", 12, 12, std::nullopt, "12"},
                      TemplateCase{"Record", "{record}", "T", 2, 3, "WELCOME", "WELCOME"},
                      TemplateCase{"RecordOrTheNumber", "{record}", "T", 2, 3, std::nullopt, "2"},
                      TemplateCase{"Braces", "{{{n}}}", "T", 4, 9, std::nullopt, "{4}"},
                      TemplateCase{"TextOnly", "speech", "T", 4, 9, std::nullopt, "speech"},
                      TemplateCase{"Everything", "{archive} {stem} {n} {n0} {record}", "A.X", 5, 10, "HI",
                                   "A.X A 5 05 HI"}),
    velmext::testing::CaseName{});

struct RefusedTemplateCase {
  const char* name;
  std::string_view text;
  PathStyle style;
  std::string reason;
};

class RefusedTemplate : public ::testing::TestWithParam<RefusedTemplateCase> {};

TEST_P(RefusedTemplate, SaysWhy) {
  const auto parsed = OutputNameTemplate::parse(GetParam().text, GetParam().style);
  ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
  EXPECT_EQ(std::get<std::string>(parsed), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Templates, RefusedTemplate,
    ::testing::Values(
        RefusedTemplateCase{"UnknownField", "{name}", PathStyle::posix, "no field {name}"},
        RefusedTemplateCase{"FieldInCapitals", "{N}", PathStyle::posix, "no field {N}"},
        RefusedTemplateCase{"OpenBrace", "{n", PathStyle::posix, "a '{' that opens no field"},
        RefusedTemplateCase{"CloseBrace", "n}", PathStyle::posix, "a '}' that closes no field"},
        RefusedTemplateCase{"Slash", "a/{n}", PathStyle::posix, "a character no file name may hold: '/'"},
        RefusedTemplateCase{"Nul", std::string_view("a\0b", 3), PathStyle::posix,
                            "a character no file name may hold: '\\0'"},
        RefusedTemplateCase{"WindowsBackslash", "a\\{n}", windows, "a character no file name may hold: '\\'"},
        RefusedTemplateCase{"WindowsColon", "c:{n}", windows, "a character no file name may hold: ':'"},
        RefusedTemplateCase{"WindowsStar", "*{n}", windows, "a character no file name may hold: '*'"}),
    velmext::testing::CaseName{});

TEST(NameTemplate, PosixTakesWhatWindowsRefuses) {
  for (const std::string_view text : {"a\\{n}", "c:{n}", "*{n}?", "<{n}>|\""}) {
    EXPECT_TRUE(std::holds_alternative<OutputNameTemplate>(OutputNameTemplate::parse(text, PathStyle::posix)))
        << text;
  }
}

TEST(NameTemplate, NamesTheOutputInTheStemsDirectory) {
  const auto parsed = OutputNameTemplate::parse("{stem}_{n0}");
  const auto& name_template = std::get<OutputNameTemplate>(parsed);
  EXPECT_EQ(make_output_name("out/TALK.VLM", &name_template, 4, 10, std::nullopt), "out/TALK_04.wav");
  EXPECT_EQ(make_output_name("out/TALK.VLM", nullptr, 4, 10, std::nullopt), "out/TALK.VLM_4.wav");
}

}  // namespace
}  // namespace velmext
