// When a run adds its line on the diagnostic channel: where that channel is
// another file than the output, or always when the output says nothing.
#include <gtest/gtest.h>

#include <string>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "faulty_platform.hpp"
#include "memory_platform.hpp"
#include "run/extraction_dialogue.hpp"
#include "voc_writer.hpp"

namespace velmext::testing {
namespace {

using velmext::testing::PrintTo;

// The scripted console, with both streams said to be one file (as one
// terminal, or `>log 2>&1`, makes them).
class OneFileConsole final : public Console {
 public:
  // Keeps a reference only, so the scripted console has to outlive this one. Writes and
  // diagnostics are passed on to it, which lets the test read them from the same place whichever
  // console the run was given.
  explicit OneFileConsole(ScriptedConsole& inner) : inner_(inner) {}
  bool input_is_terminal() const override { return false; }
  bool output_is_terminal() const override { return false; }
  bool diagnostic_is_terminal() const override { return false; }
  // The answer under test; the terminal answers above merely fit output that goes to a file.
  bool diagnostics_join_output() const override { return true; }
  Status clear_screen() override { return inner_.clear_screen(); }
  Status write(std::string_view bytes) override { return inner_.write(bytes); }
  Result<LineRead> read_line(std::string_view prompt, std::size_t max_length) override {
    return inner_.read_line(prompt, max_length);
  }
  Status wait_for_key() override { return inner_.wait_for_key(); }
  void write_diagnostic(std::string_view bytes) noexcept override { inner_.write_diagnostic(bytes); }

 private:
  ScriptedConsole& inner_;
};

// One run and the exact text expected on the diagnostic channel, where an empty string means that
// nothing may be written.
struct ChannelCase {
  const char* name;
  bool one_file;
  bool quiet;
  const char* archive;  // the name the run is given
  std::string diagnostics;
};

class DiagnosticChannel : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(DiagnosticChannel, TakesTheLineOnlyWhereItAddsToTheOutput) {
  const ChannelCase& c = GetParam();
  MemoryFileSystem files;
  files.add("TALK", ArchiveBuilder(2).add_entry(1, "x").bytes());
  // Read as an archive, the count byte at offset 20 is the blank after the comma, value 32. That
  // stands for 31 entries and a directory of 32 * 32 = 1024 bytes, far more than the 29 present,
  // hence the numbers in `warning`.
  files.add("NOTES", "This is a text file, 29 bytes");
  ScriptedConsole scripted;
  OneFileConsole one_file(scripted);
  // The cast gives both branches the common type Console; the two console classes are unrelated
  // otherwise and the conditional would not compile.
  Platform platform{c.one_file ? static_cast<Console&>(one_file) : scripted, files};
  RunRequest request;
  request.words.archive_name = c.archive;
  request.words.option_word = "/1";
  request.quiet = c.quiet;
  (void)extract_archive(request, platform);
  // Compared whole, so a repeated or additional line fails as well as a lacking one.
  EXPECT_EQ(scripted.diagnostics(), c.diagnostics);
}

const std::string missing = "velmext: NOSUCH: not found\n";
const std::string warning =
    "velmext: warning: NOTES: the directory of 31 entries needs 1024 bytes, the file has 29; this may not be "
    "a "
    "VELM speech archive\n";

// The line is dropped in just one combination, both streams in one file and a run that is not
// quiet, since the output already tells the user there. The last row has a channel of its own and
// a quiet run, and still expects nothing because a sound archive gives no cause for a line.
INSTANTIATE_TEST_SUITE_P(
    Runs, DiagnosticChannel,
    ::testing::Values(ChannelCase{"MissingOnAnotherFile", false, false, "NOSUCH", missing},
                      ChannelCase{"MissingOnTheOutputsFile", true, false, "NOSUCH", ""},
                      ChannelCase{"MissingQuietOnTheOutputsFile", true, true, "NOSUCH", missing},
                      ChannelCase{"WarningOnAnotherFile", false, false, "NOTES", warning},
                      ChannelCase{"WarningOnTheOutputsFile", true, false, "NOTES", ""},
                      ChannelCase{"WarningQuietOnTheOutputsFile", true, true, "NOTES", warning},
                      ChannelCase{"SoundArchiveSaysNothing", false, true, "TALK", ""}),
    CaseName{});

// A copy of an entry's samples that fails on either side: the line names
// the file that failed, the archive for a read, the output for a write.
struct CopyFaultCase {
  const char* name;
  bool decode;
};

class CopyFailure : public ::testing::TestWithParam<CopyFaultCase> {};

TEST_P(CopyFailure, NamesTheSideThatFailed) {
  // Copied as stored; with --decode the sound's 8-bit samples are copied too.
  const std::string archive =
      ArchiveBuilder(3)
          .add_entry(1, std::string(300, '\x80'))
          .add_entry(2, VocWriter().new_sound(8000, 8, 1, 0, std::string(500, '\x81')).terminator().bytes())
          .bytes();
  const auto run = [&](FaultPlan& plan, std::string& diagnostics) {
    MemoryFileSystem disk;
    disk.add("talk", archive);
    FaultyFileSystem files(disk, plan);
    ScriptedConsole console;
    Platform platform{console, files};
    RunRequest request;
    request.words.archive_name = "TALK";
    request.words.archive_name_as_typed = "talk";
    request.words.option_word = "/1";
    request.decode = GetParam().decode;
    const int status = extract_archive(request, platform);
    diagnostics = console.diagnostics();
    return status;
  };
  std::string diagnostics;
  FaultPlan never(0, ErrorKind::none);
  ASSERT_EQ(run(never, diagnostics), 0) << diagnostics;
  int reads = 0;
  int writes = 0;
  for (int k = 1; k <= never.operations(); ++k) {
    FaultPlan plan(k, ErrorKind::device_io_error);
    EXPECT_EQ(run(plan, diagnostics), 255);
    // Each entry's copy counts a read, then a write: the first pair is entry 1's.
    const std::string output = writes == 0 ? "TALK_1.wav" : "TALK_2.wav";
    if (plan.struck() == "copy_from read") {
      ++reads;
      EXPECT_EQ(diagnostics, "velmext: talk: Device I/O error at 2200:0080\n");
    } else if (plan.struck() == "copy_from") {
      ++writes;
      EXPECT_EQ(diagnostics, "velmext: " + output + ": Device I/O error at 2200:0050\n");
    }
  }
  // Each entry's copy, one failing on each side.
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(writes, 2);
}

INSTANTIATE_TEST_SUITE_P(Runs, CopyFailure,
                         ::testing::Values(CopyFaultCase{"AsStored", false}, CopyFaultCase{"Decoded", true}),
                         CaseName{});

}  // namespace
}  // namespace velmext::testing
