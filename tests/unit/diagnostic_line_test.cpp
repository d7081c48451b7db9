// The words of the line a run writes on standard error.
#include "run/diagnostic_line.hpp"

#include <gtest/gtest.h>

#include "platform/failure_sites.hpp"

namespace velmext {
namespace {

// The words of the Status come first and the dialogue's message follows in brackets with the site
// of the failure. failure_reason builds that part; diagnostic_line sets the program name and the
// subject before it and ends the line.
TEST(DiagnosticLine, PutsTheSystemsWordsBeforeTheDialoguesMessage) {
  const Failure failure{Status{ErrorKind::path_file_access_error, "Permission denied"}, sites::open_output,
                        "game/SNDS/TALK.DAT_1.wav"};
  EXPECT_EQ(diagnostic_line(failure.subject, failure_reason(failure)),
            "velmext: game/SNDS/TALK.DAT_1.wav: Permission denied (Path/File access error at 2200:0020)\n");
}

TEST(DiagnosticLine, GivesTheDialoguesMessageAloneWithoutTheSystemsWords) {
  const Failure failure{ErrorKind::input_past_end_of_file, sites::read_answer, "standard input"};
  // This Failure is built from an ErrorKind alone, so there are no system words and the brackets
  // go as well.
  EXPECT_EQ(failure_reason(failure), "Input past end of file at 1000:0030");
  // An empty subject takes its colon with it.
  EXPECT_EQ(diagnostic_line("", "Device I/O error at 1000:0050"), "velmext: Device I/O error at 1000:0050\n");
}

TEST(DiagnosticLine, MarksAWarning) {
  EXPECT_EQ(warning_line("NOTES.TXT", "the directory does not fit"),
            "velmext: warning: NOTES.TXT: the directory does not fit\n");
}

}  // namespace
}  // namespace velmext
