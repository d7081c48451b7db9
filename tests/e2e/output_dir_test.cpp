// --output-dir through the built tool: outputs go into the directory, found
// ignoring case or created with its parents, and every other rule of the run
// holds. Outputs are read back by libsndfile.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "archive_builder.hpp"
#include "bound_user.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "transcript.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

// Runs the built tool with --output-dir or -o and compares what it prints, how it exits and what
// is on disk afterwards. The tests draw on one small two-entry archive: a test lays it out with
// the directories, links and rights its case needs, starts the tool, then checks the transcript
// and reads the outputs back. Three suites take their setup and expectations from case tables,
// while the remaining tests spell theirs out. Setup has to be complete before the tool starts, and
// tests that need a second user or root skip themselves where that cannot be had.
const std::string first_samples = pattern_bytes(1000, 3);
// Six bytes against the 1000 of the first entry. expect_outputs() has both lengths written out as
// numbers, so a change to either sample string must be made there too.
const std::string second_samples = "second";

// The entry numbers 1 and 2 come back as the "_1" and "_2" in the output names that written() and
// expect_outputs() build.
std::string two_entries() {
  return ArchiveBuilder(3).add_entry(1, first_samples).add_entry(2, second_samples).bytes();
}

// `stem` carries the directory part as well: "out/TALK" gives the lines "Writing
// out/TALK_1.wav..." and "Writing out/TALK_2.wav...", in entry order.
std::string written(const std::string& stem) {
  return lines({"Writing " + stem + "_1.wav...", "Writing " + stem + "_2.wav..."});
}

// Option 1 as libsndfile sees it: 8 bit mono at 11025 Hz, one frame a byte.
void expect_read_back(const std::filesystem::path& path, std::size_t frames) {
  // Zeroed because libsndfile wants the format field to be 0 when a file is opened for reading;
  // sf_open() then fills in the rest from the header.
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  // With no handle to ask, sf_strerror(nullptr) gives the reason of the failed open. The assertion
  // leaves only this helper, before sf_close() would get a null handle; the calling test goes on
  // with the failure recorded.
  ASSERT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
  sf_close(file);
  EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_U8);
  EXPECT_EQ(info.channels, 1);
  EXPECT_EQ(info.samplerate, 11025);
  EXPECT_EQ(info.frames, static_cast<sf_count_t>(frames));
}

// Both outputs of two_entries(), named after `stem` below `dir`.
void expect_outputs(const TempDir& dir, const std::string& stem) {
  // Comparing header and samples as one string also catches missing or surplus bytes at the end of
  // the file.
  EXPECT_EQ(read_file(dir / (stem + "_1.wav")), expected_header(1, 11025, 8, 1000) + first_samples);
  EXPECT_EQ(read_file(dir / (stem + "_2.wav")), expected_header(1, 11025, 8, 6) + second_samples);
  expect_read_back(dir / (stem + "_1.wav"), 1000);
}

// `name` may have directory parts: "snds/talk" makes snds first. For a bare "talk" the parent is
// the temporary directory itself, which is already there, so nothing is created.
void write_archive(const TempDir& dir, const std::string& name) {
  std::filesystem::create_directories((dir / name).parent_path());
  dir.write(name, two_entries());
}

// One run from the command line with its expected transcript and files. The words shown and the
// names on disk are separate fields because they can differ: with "game/../out" the tool shows the
// path as typed, while the files are found under "out".
struct PlaceCase {
  const char* name;
  std::string archive;                // where it lies
  std::vector<std::string> existing;  // directories there before the run
  std::vector<std::string> args;
  std::string archive_word;  // as the run shows it: directory parts as on disk
  std::string shown_stem;    // as the "Writing" lines show it: directory parts as on disk
  std::string disk_stem;     // the outputs on disk, without "_k.wav"
};

class OutputDirectory : public ::testing::TestWithParam<PlaceCase> {};

// The whole standard output is compared, so an extra or missing line fails the case just as a
// wrong name does.
TEST_P(OutputDirectory, TakesTheOutputs) {
  const PlaceCase& c = GetParam();
  TempDir dir;
  write_archive(dir, c.archive);
  // Made with the exact letter case given, which may differ from the case in `args`; that
  // difference is what the lookup ignoring case is tried on.
  for (const std::string& existing : c.existing) std::filesystem::create_directories(dir / existing);

  const Outcome run = run_tool(c.args, dir.path());
  EXPECT_EQ(run.out,
            banner + extracting(c.archive_word) + written(c.shown_stem) + summary(2, c.archive_word));
  EXPECT_EQ(run.exit_status, 0);
  expect_outputs(dir, c.disk_stem);
  EXPECT_FALSE(std::filesystem::exists(dir / (c.archive + "_1.wav")));
}

// An archive named on the command line has its last part shown in capitals, so "snds/talk.dat"
// becomes "snds/TALK.DAT", and the outputs are named after that. Directories that exist keep their
// spelling on disk and new ones take the typed spelling: with "Out" present, "out/new" ends up as
// "Out/new". TrailingSlash spells its stem out instead of using tool_joined(), because the typed
// "out/" already ends in a separator and none is added.
INSTANTIATE_TEST_SUITE_P(Places, OutputDirectory,
                         ::testing::Values(PlaceCase{"Missing",
                                                     "snds/talk.dat",
                                                     {},
                                                     {"--output-dir", "out", "snds/talk.dat", "/1"},
                                                     "snds/TALK.DAT",
                                                     tool_joined("out", "TALK.DAT"),
                                                     "out/TALK.DAT"},
                                           PlaceCase{"MissingWithParents",
                                                     "talk",
                                                     {},
                                                     {"--output-dir=out/a/b", "talk", "/1"},
                                                     "TALK",
                                                     tool_joined("out/a/b", "TALK"),
                                                     "out/a/b/TALK"},
                                           PlaceCase{"OtherLetterCase",
                                                     "talk",
                                                     {"Out/Wav"},
                                                     {"--output-dir", "OUT/wav", "talk", "/1"},
                                                     "TALK",
                                                     tool_joined("Out/Wav", "TALK"),
                                                     "Out/Wav/TALK"},
                                           PlaceCase{"PartlyThere",
                                                     "talk",
                                                     {"Out"},
                                                     {"--output-dir", "out/new", "talk", "/1"},
                                                     "TALK",
                                                     tool_joined("Out/new", "TALK"),
                                                     "Out/new/TALK"},
                                           PlaceCase{"TrailingSlash",
                                                     "talk",
                                                     {},
                                                     {"--output-dir", "out/", "talk", "/1"},
                                                     "TALK",
                                                     "out/TALK",
                                                     "out/TALK"},
                                           PlaceCase{"DotDot",
                                                     "game/talk",
                                                     {"game"},
                                                     {"--output-dir", "game/../out", "game/talk", "/1"},
                                                     "game/TALK",
                                                     tool_joined("game/../out", "TALK"),
                                                     "out/TALK"},
                                           PlaceCase{"TheArchivesOwnDirectory",
                                                     "snds/talk",
                                                     {},
                                                     {"--output-dir", "snds", "snds/talk", "/1"},
                                                     "snds/TALK",
                                                     tool_joined("snds", "TALK"),
                                                     "snds/TALK"},
                                           PlaceCase{"OptionWordFirst",
                                                     "talk",
                                                     {},
                                                     {"--output-dir", "out", "/1", "talk"},
                                                     "TALK",
                                                     tool_joined("out", "TALK"),
                                                     "out/TALK"}),
                         CaseName{});

// Unlike a name given as an argument, the answer is not put in capitals: "snds/talk" is shown as
// typed and the outputs are out/talk_1.wav and out/talk_2.wav.
TEST(OutputDirectoryRun, ArchiveNameAnsweredAtThePromptKeepsItsCase) {
  TempDir dir;
  write_archive(dir, "snds/talk");
  // The last argument is the tool's input: its first line answers the archive prompt, its second
  // picks option 1.
  const Outcome run = run_tool({"--output-dir", "out"}, dir.path(), "snds/talk\n1\n");
  EXPECT_EQ(run.out, banner + answered(archive_prompt, "snds/talk") + option_menu +
                         answered(option_prompt, "1") + extracting("snds/talk") +
                         written(tool_joined("out", "talk")) + summary(2, "snds/talk"));
  expect_outputs(dir, "out/talk");
}

TEST(OutputDirectoryRun, ExistingOutputsInAnotherCaseAreReplaced) {
  TempDir dir;
  write_archive(dir, "talk");
  std::filesystem::create_directory(dir / "out");
  // Longer than the new output of 1044 bytes (a 44 byte header and 1000 samples), so any old bytes
  // left behind the new ones would show in the comparison.
  dir.write("out/talk_1.wav", std::string(5000, 'L'));
  const Outcome run = run_tool({"--output-dir", "out", "talk", "/1"}, dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_EQ(dir.read("out/talk_1.wav"), expected_header(1, 11025, 8, 1000) + first_samples);
  // The file keeps the name it had on disk; a second one in capitals beside it would mean the
  // lookup had missed it.
  EXPECT_FALSE(dir.exists("out/TALK_1.wav"));
}

// The output directory may be made only once the archive has been found, so a mistyped archive
// name leaves no empty "out" behind. The exit status is 1 here, not the 255 of a failure report.
TEST(OutputDirectoryRun, MissingArchiveCreatesNothing) {
  TempDir dir;
  const Outcome run = run_tool({"--output-dir", "out", "talk", "/1"}, dir.path());
  EXPECT_EQ(run.out, banner + lines({"File TALK not found!"}));
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_FALSE(dir.exists("out"));
}

struct NotADirectoryCase {
  const char* name;
  std::string file;  // a plain file where a directory is wanted
  std::string output_dir;
};

class NotADirectory : public ::testing::TestWithParam<NotADirectoryCase> {};

// The expected output goes straight from the banner to the failure report: the run stops before it
// announces any extraction. The plain file must keep its bytes, and the outputs must not land
// beside the archive instead.
TEST_P(NotADirectory, IsAPathFileAccessError) {
  TempDir dir;
  write_archive(dir, "talk");
  // Must come after write_archive(): in the case TheArchive both write "talk", and the later bytes
  // "a file" are the ones read back below. The same error is expected there although the file no
  // longer holds an archive.
  dir.write(GetParam().file, "a file");
  const Outcome run = run_tool({"--output-dir", GetParam().output_dir, "talk", "/1"}, dir.path());
  EXPECT_EQ(run.out, banner + failure_report("Path/File access error", "1100:0040"));
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(dir.read(GetParam().file), "a file");
  EXPECT_FALSE(dir.exists("TALK_1.wav"));
}

// InAnotherLetterCase shows that a plain file "OUT" also counts as a match for "out"; the tool
// does not pass over it and create a directory of the typed name.
INSTANTIATE_TEST_SUITE_P(Places, NotADirectory,
                         ::testing::Values(NotADirectoryCase{"TheDirectoryItself", "out", "out"},
                                           NotADirectoryCase{"AParent", "out", "out/wav"},
                                           NotADirectoryCase{"InAnotherLetterCase", "OUT", "out"},
                                           NotADirectoryCase{"TheArchive", "talk", "talk"}),
                         CaseName{});

// Rights bind only a user other than root: these run a copy of the tool as
// such a user when the tests run as root.
class OutputDirectoryRights : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping here in SetUp() keeps the test body from running, so the bodies can use `user`
    // without asking again.
    if (!user.unavailable().empty()) GTEST_SKIP() << user.unavailable();
  }
  BoundUser user;
};

// The archive is written before its directory loses the write right; 0555 still lets the other
// user list and enter it.
TEST_F(OutputDirectoryRights, ArchiveInAReadOnlyDirectoryIsExtractedElsewhere) {
  const TempDir& dir = user.dir();
  write_archive(dir, "cdrom/talk");
  chmod((dir / "cdrom" / "talk").c_str(), 0444);
  chmod((dir / "cdrom").c_str(), 0555);
  std::filesystem::create_directory(dir / "home");
  // Set apart from the creation because the umask would cut the mode; the tool's user needs write
  // access here to make "speech".
  chmod((dir / "home").c_str(), 0777);
  const Outcome run = user.run({"--output-dir", "home/speech", "cdrom/talk", "/1"});
  EXPECT_EQ(run.out, banner + extracting("cdrom/TALK") + written(tool_joined("home/speech", "TALK")) +
                         summary(2, "cdrom/TALK"));
  EXPECT_EQ(run.exit_status, 0);
  expect_outputs(dir, "home/speech/TALK");
  EXPECT_EQ(dir.read("cdrom/talk"), two_entries());
  // Catches anything left beside the archive, temporary files included, not just outputs.
  EXPECT_EQ(names_in(dir / "cdrom"), std::set<std::string>{"talk"});
}

TEST_F(OutputDirectoryRights, DirectoryThatCannotBeCreatedIsAPathFileAccessError) {
  const TempDir& dir = user.dir();
  write_archive(dir, "talk");
  chmod((dir / "talk").c_str(), 0444);
  std::filesystem::create_directory(dir / "closed");
  // Without the write right "closed" can still be found and entered, so it is the making of "out"
  // inside it that fails.
  chmod((dir / "closed").c_str(), 0555);
  const Outcome run = user.run({"--output-dir", "closed/out", "talk", "/1"});
  EXPECT_EQ(run.out, banner + failure_report("Path/File access error", "1100:0040"));
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_FALSE(dir.exists("closed/out"));
}

// --- What another user leaves in a shared directory -------------------------------

// In a sticky directory open to all, as /tmp is, a look-alike or a link of
// another user's never takes the outputs elsewhere: the name as typed is
// made instead, or, where a link stands at it, the run is refused.
struct SharedCase {
  const char* name;
  // Makes things in `shared`; `elsewhere` is a directory outside it.
  std::function<void(const std::filesystem::path& shared, const std::filesystem::path& elsewhere)> plant;
  std::string output_dir;  // under shared/
  std::string written_in;  // where the outputs go, under shared/; empty: refused
};

// SharedDirectory runs only as root, so things given to this user count as the runner's own.
constexpr UserIds root_user{0, 0};

// lchown() changes a link itself. chown() would follow it and change the target's owner, leaving
// the link with root, and the cases about a link's owner would test something else.
void give(const std::filesystem::path& path, const UserIds& owner) {
  ASSERT_EQ(lchown(path.c_str(), owner.uid, owner.gid), 0) << path << ": " << std::strerror(errno);
}

// The mode is the same for every owner, so LookAlikeOfAnotherUser and OwnLookAlike differ in
// nothing but who owns "OUT".
void plant_directory(const std::filesystem::path& path, const UserIds& owner) {
  std::filesystem::create_directory(path);
  chmod(path.c_str(), 0777);
  give(path, owner);
}

// The target is stored as given, so a relative one such as "mine" is resolved from the directory
// the link stands in, here shared/mine.
void plant_link(const std::filesystem::path& path, const std::filesystem::path& target,
                const UserIds& owner) {
  std::filesystem::create_directory_symlink(target, path);
  give(path, owner);
}

class SharedDirectory : public ::testing::TestWithParam<SharedCase> {};

TEST_P(SharedDirectory, LetsNoOtherUserSteerTheOutputs) {
  VELMEXT_SKIP_ON_WINDOWS("Windows files carry no owner the tool asks for");
  if (geteuid() != 0) GTEST_SKIP() << "only root can make files that belong to another user";
  const SharedCase& c = GetParam();
  TempDir dir;
  const std::filesystem::path shared = dir / "shared";
  const std::filesystem::path elsewhere = dir / "elsewhere";
  std::filesystem::create_directory(shared);
  // The sticky bit and the write right for all are set by chmod() because the umask would trim the
  // mode at creation.
  chmod(shared.c_str(), 01777);
  plant_directory(elsewhere, nobody);
  write_archive(dir, "talk");
  c.plant(shared, elsewhere);
  const std::string output_dir = "shared/" + c.output_dir;
  // Listed before the real run, while the output directory may not exist yet, so the listing has
  // to work out the same directory that the extraction then uses.
  const Outcome listed = run_tool({"--list", "-o", output_dir, "talk", "/1"}, dir.path());
  const Outcome run = run_tool({"-o", output_dir, "talk", "/1"}, dir.path());
  // Checked after both runs and before the branch, so it holds for refused and accepted cases
  // alike.
  EXPECT_TRUE(names_in(elsewhere).empty()) << "outputs in another user's directory";
  if (c.written_in.empty()) {
    EXPECT_EQ(run.exit_status, 255) << run.out;
    EXPECT_EQ(run.err, failure_line(output_dir, "Path/File access error", "1100:0040",
                                    "Link of another user, or to another user's directory"));
    return;
  }
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const std::string stem = "shared/" + c.written_in + "/TALK";
  EXPECT_NE(run.out.find(written(stem)), std::string::npos) << run.out;
  // The spaces on both sides pin the whole name in the listing, so a longer path that merely
  // contains it does not pass.
  EXPECT_NE(listed.out.find("  " + stem + "_1.wav  "), std::string::npos) << listed.out;
  expect_outputs(dir, stem);
}

INSTANTIATE_TEST_SUITE_P(
    Plants, SharedDirectory,
    ::testing::Values(SharedCase{"LookAlikeOfAnotherUser",
                                 [](const std::filesystem::path& s, const std::filesystem::path&) {
                                   plant_directory(s / "OUT", nobody);
                                 },
                                 "out", "out"},
                      SharedCase{"LookAlikeLinkOfAnotherUser",
                                 [](const std::filesystem::path& s, const std::filesystem::path&) {
                                   std::filesystem::create_directory(s / "mine");
                                   // The target belongs to the runner, so the link's owner alone
                                   // has to rule it out.
                                   plant_link(s / "Out", "mine", nobody);
                                 },
                                 "out", "out"},
                      SharedCase{"LookAlikeLinkToAnotherUsersDirectory",
                                 [](const std::filesystem::path& s, const std::filesystem::path& elsewhere) {
                                   // The reverse of the case above: the link is the runner's own,
                                   // and only the owner of its target speaks against it.
                                   plant_link(s / "Out", elsewhere, root_user);
                                 },
                                 "out", "out"},
                      SharedCase{"LinkOfAnotherUserAsTyped",
                                 [](const std::filesystem::path& s, const std::filesystem::path& elsewhere) {
                                   // Here the link holds the typed name itself, so no new
                                   // directory can be made under it, and the empty `written_in`
                                   // expects a refusal.
                                   plant_link(s / "out", elsewhere, nobody);
                                 },
                                 "out", ""},
                      SharedCase{"LinkToAnotherUsersDirectoryAsTyped",
                                 [](const std::filesystem::path& s, const std::filesystem::path& elsewhere) {
                                   plant_link(s / "out", elsewhere, root_user);
                                 },
                                 "out", ""},
                      SharedCase{"OwnLookAlike",
                                 [](const std::filesystem::path& s, const std::filesystem::path&) {
                                   plant_directory(s / "OUT", root_user);
                                 },
                                 "out", "OUT"},
                      SharedCase{"OwnLinkToOwnDirectoryAsTyped",
                                 [](const std::filesystem::path& s, const std::filesystem::path&) {
                                   std::filesystem::create_directory(s / "mine");
                                   // Link and target both belong to the runner, so the link is
                                   // followed: the files land in "mine", but the path shown and
                                   // checked stays "out".
                                   plant_link(s / "out", "mine", root_user);
                                 },
                                 "out", "out"},
                      SharedCase{"LookAlikeOfAnotherUserOnTheWay",
                                 [](const std::filesystem::path& s, const std::filesystem::path&) {
                                   plant_directory(s / "OUT", nobody);
                                   // Both levels exist in capitals and belong to the other user,
                                   // so "out" and the "wav" in it must both be made anew.
                                   plant_directory(s / "OUT" / "wav", nobody);
                                 },
                                 "out/wav", "out/wav"}),
    CaseName{});

}  // namespace
}  // namespace velmext::testing
