// --preview through the built tool: where the page goes and what is printed,
// that it writes no WAV, and that its refusals (too large, no place to
// write) leave nothing behind. What the page does in a browser is tested by
// tests/browser/preview_test.py.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

constexpr std::uint32_t mebibyte = 1024 * 1024;

std::string small_archive() {
  return ArchiveBuilder(3).add_entry(1, pattern_bytes(3000, 1)).add_entry(2, pattern_bytes(501, 2)).bytes();
}

// `copies` records over the same `length` bytes, which lie past the end.
std::string overlapping_archive(int copies, std::uint32_t length) {
  ArchiveBuilder archive(copies + 1);
  for (int k = 1; k <= copies; ++k) archive.set_record(k, 0, length);
  return archive.bytes();
}

void expect_a_page(const std::filesystem::path& page) {
  const std::string text = read_file(page);
  EXPECT_TRUE(text.starts_with("<!DOCTYPE html>\n")) << page;
  EXPECT_NE(text.find("<meta http-equiv=\"Content-Security-Policy\""), std::string::npos);
  EXPECT_TRUE(text.ends_with("</html>\n"));
}

struct PageCase {
  const char* name;
  std::string archive;  // where it lies
  std::vector<std::string> args;
  std::string page;     // where the page is then
  std::string printed;  // standard output
};

class PreviewPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(PreviewPage, IsWrittenThereAndItsPathPrinted) {
  const PageCase& c = GetParam();
  TempDir dir;
  std::filesystem::create_directories((dir / c.archive).parent_path());
  dir.write(c.archive, small_archive());
  const std::set<std::string> before = names_in(dir.path());

  const Outcome run = run_tool(c.args, dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out, c.printed);
  EXPECT_EQ(run.err, "");
  expect_a_page(dir / c.page);
  // The page alone is new: no WAV, no temporary file.
  std::set<std::string> after = names_in(dir.path());
  const std::string first_part = std::filesystem::path(c.page).begin()->string();
  if (!before.contains(first_part)) after.erase(first_part);
  EXPECT_EQ(after, before);
  for (const auto& item : std::filesystem::recursive_directory_iterator(dir.path()))
    EXPECT_NE(item.path().extension(), ".wav") << item.path();
}

INSTANTIATE_TEST_SUITE_P(Places, PreviewPage,
                         ::testing::Values(PageCase{"BesideTheArchive",
                                                    "talk.velm",
                                                    {"--preview", "talk.velm"},
                                                    "TALK.VELM.html",
                                                    "TALK.VELM.html\n"},
                                           PageCase{"InTheArchivesDirectory",
                                                    "snds/talk",
                                                    {"snds/talk", "--preview"},
                                                    "snds/TALK.html",
                                                    "snds/TALK.html\n"},
                                           PageCase{"IntoTheOutputDirectory",
                                                    "talk",
                                                    {"--preview", "-o", "out/a", "talk"},
                                                    "out/a/TALK.html",
                                                    tool_joined("out/a", "TALK.html") + "\n"},
                                           PageCase{"NamedByTheUser",
                                                    "talk",
                                                    {"--preview=My Page.htm", "talk", "/3"},
                                                    "My Page.htm",
                                                    "My Page.htm\n"},
                                           PageCase{"NamedByTheUserBesidesAnOutputDirectory",
                                                    "talk",
                                                    {"--preview=page.html", "-o", "out", "talk"},
                                                    "page.html",
                                                    "page.html\n"},
                                           PageCase{
                                               "Quiet", "talk", {"-q", "--preview", "talk"}, "TALK.html", ""},
                                           PageCase{"SomeEntries",
                                                    "talk",
                                                    {"--preview", "-e", "2", "--format=6", "talk"},
                                                    "TALK.html",
                                                    "TALK.html\n"}),
                         velmext::testing::CaseName{});

TEST(PreviewPageRun, ReplacesAnEarlierPage) {
  TempDir dir;
  dir.write("talk", small_archive());
  dir.write("TALK.html", "old");
  const Outcome run = run_tool({"--preview", "talk"}, dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  expect_a_page(dir / "TALK.html");
}

struct RefusalCase {
  const char* name;
  std::string archive;
  std::vector<std::string> args;
  int exit_status;
  std::string err;  // its beginning, where the system's words follow
};

class PreviewRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PreviewRefusal, WritesNothing) {
  const RefusalCase& c = GetParam();
  TempDir dir;
  dir.write("talk", c.archive);
  dir.write("plain", "a file, not a directory");
  dir.write("TALK.html", "earlier page");
  const std::set<std::string> before = names_in(dir.path());

  const Outcome run = run_tool(c.args, dir.path());
  EXPECT_EQ(run.exit_status, c.exit_status);
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
  EXPECT_EQ(names_in(dir.path()), before);
  EXPECT_EQ(dir.read("TALK.html"), "earlier page");
  EXPECT_EQ(dir.read("plain"), "a file, not a directory");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewRefusal,
    ::testing::Values(
        // Five records over the same 16 MiB (the longest an entry can
        // be) count five times: 80 MiB.
        RefusalCase{"OverTheLimit",
                    overlapping_archive(5, 16 * mebibyte - 1),
                    {"--preview", "-o", "out", "talk"},
                    1,
                    "velmext: talk: the entries hold 83886075 bytes, more than the preview's 64 MiB; "
                    "--preview-max=MIB allows more\n"},
        RefusalCase{"OverALimitGiven",
                    overlapping_archive(2, 600 * 1024),
                    {"--preview", "--preview-max=1", "talk"},
                    1,
                    "velmext: talk: the entries hold 1228800 bytes, more than the preview's 1 MiB; "
                    "--preview-max=MIB allows more\n"},
        RefusalCase{
            "MissingArchive", small_archive(), {"--preview", "nothing"}, 1, "velmext: NOTHING: not found\n"},
        RefusalCase{"MissingEntry",
                    small_archive(),
                    {"--preview", "-e", "3", "talk"},
                    1,
                    "velmext: talk: no entry 3 (the archive has 2)\n"},
        RefusalCase{"PageWouldReplaceTheArchive",
                    small_archive(),
                    {"--preview=TALK", "talk"},
                    1,
                    "velmext: talk: its output talk would replace the archive talk\n"},
        RefusalCase{"PageInsideAFile",
                    small_archive(),
                    {"--preview=plain/page.html", "talk"},
                    255,
                    "velmext: plain/page.html: "},
        RefusalCase{"OutputDirectoryIsAFile",
                    small_archive(),
                    {"--preview", "-o", "plain", "talk"},
                    255,
                    "velmext: plain: "},
        RefusalCase{"UsageError",
                    small_archive(),
                    {"--preview", "--list", "talk"},
                    2,
                    "velmext: options '--preview' and '--list' do not go together\n"}),
    velmext::testing::CaseName{});

TEST(PreviewPageRun, NamesTheEntryInTheWayAsItStandsOnDisk) {
  TempDir dir;
  dir.write("talk", small_archive());
  std::filesystem::create_directory(dir / "talk.html");
  const Outcome run = run_tool({"--preview", "talk"}, dir.path());
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_TRUE(run.err.starts_with("velmext: talk.html: ")) << run.err;
  EXPECT_FALSE(dir.exists("TALK.html"));
}

TEST(PreviewPageRun, ALimitGivenLetsMoreThrough) {
  TempDir dir;
  dir.write("talk", overlapping_archive(2, 600 * 1024));
  const Outcome run = run_tool({"--preview", "--preview-max=2", "talk"}, dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  expect_a_page(dir / "TALK.html");
  // Each record's bytes once, in base64: 4 characters for every 3 bytes.
  EXPECT_GT(read_file(dir / "TALK.html").size(), 2 * 600 * 1024 * 4 / 3);
}

}  // namespace
}  // namespace velmext::testing
