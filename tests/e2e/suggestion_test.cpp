// The format --list suggests for an archive's raw entries, through the tool.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "synthetic_voice.hpp"
#include "temp_dir.hpp"
#include "voc_writer.hpp"

namespace velmext::testing {
namespace {

// Returns the matching lines in order, without their line breaks. A last line that lacks one is
// still looked at, since substr cuts an overlong count at the end of the text.
std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> found;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find('\n', begin);
    const std::string line = text.substr(begin, end - begin);
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
    // Needed before the step below: npos + 1 wraps to 0, and the search would start over for ever.
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return found;
}

// Three seconds of a voice as 16-bit mono samples at `rate`.
std::string spoken_16bit(double rate, unsigned seed, double pitch) {
  Voice voice;
  voice.seconds = 3;
  voice.seed = seed;
  voice.pitch_hz = pitch;
  return encode_16bit(synthetic_voice(voice, rate));
}

// Three men's and women's voices as 16-bit mono at 11025 Hz (/6), one voice
// as 8-bit mono at 22050 Hz, and a Creative Voice File, which states its
// own format and is left out.
std::string mixed_speech_archive() {
  // Unlike the others this voice keeps the default pitch; its width and rate are what set it
  // apart.
  Voice odd;
  odd.seconds = 3;
  odd.seed = 9;
  return ArchiveBuilder(6)
      .add_entry(1, spoken_16bit(11025, 1, 110))
      .add_entry(2, spoken_16bit(11025, 2, 210))
      .add_entry(3, spoken_16bit(11025, 3, 140))
      .add_entry(4, encode_8bit(synthetic_voice(odd, 22050)))
      .add_entry(5, VocWriter().sound(156, 0, std::string(2000, '\x80')).terminator().bytes())
      .bytes();
}

TEST(Suggestion, NamesTheFormatOfMostRawEntriesAndTheOneThatDiffers) {
  const TempDir dir;
  dir.write("talk", mixed_speech_archive());
  const Outcome run = run_tool({"--list", "talk"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  const auto suggested = lines_starting(run.out, "suggested: ");
  ASSERT_EQ(suggested.size(), 1U) << run.out;
  // Only the winner is fixed. The runner-up after "next: /" is left open, so a change in the
  // ranking behind the first place does not fail the test.
  EXPECT_EQ(suggested[0].rfind("suggested: /6 (16 bit mono, 11025 Hz); next: /", 0), 0U) << run.out;
  const auto differs = lines_starting(run.out, "differs: ");
  // Exactly one line: entry 5 states its own format and must not be reported as differing.
  ASSERT_EQ(differs.size(), 1U) << run.out;
  EXPECT_EQ(differs[0].rfind("differs: entry 4 fits /", 0), 0U) << run.out;
  // The sample width has to be right, but the rate is deliberately not compared.
  EXPECT_NE(differs[0].find("(8 bit mono, "), std::string::npos) << run.out;
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"talk"});
}

TEST(Suggestion, WithAnOptionWordTellsWhichEntriesFitIt) {
  const TempDir dir;
  dir.write("talk", mixed_speech_archive());
  const Outcome run = run_tool({"--list", "talk", "/6"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  // With a format given, the listing judges the entries against it instead of suggesting one.
  EXPECT_TRUE(lines_starting(run.out, "suggested: ").empty()) << run.out;
  std::vector<std::string> fits;
  for (int k = 1; k <= 5; ++k) {
    // The number with its padding picks out the entry's row in the table.
    const auto row = lines_starting(run.out, "    " + std::to_string(k) + "  ");
    ASSERT_EQ(row.size(), 1U) << run.out;
    // The spaces around the words keep a "yes" or "no" inside other text from counting. A row with
    // neither becomes "-", as expected for entry 5, which is no raw entry.
    fits.push_back(row[0].find("  yes  ") != std::string::npos   ? "yes"
                   : row[0].find("  no   ") != std::string::npos ? "no"
                                                                 : "-");
  }
  EXPECT_EQ(fits, (std::vector<std::string>{"yes", "yes", "yes", "no", "-"})) << run.out;
}

struct NoEvidenceCase {
  std::string name;
  std::string entry;
};

class NoEvidence : public ::testing::TestWithParam<NoEvidenceCase> {};

TEST_P(NoEvidence, SuggestsNothing) {
  const TempDir dir;
  dir.write("talk", ArchiveBuilder(2).add_entry(1, GetParam().entry).bytes());
  const Outcome run = run_tool({"--list", "talk"}, dir.path());
  ASSERT_EQ(run.exit_status, 0) << run.err;
  // Compares the complete line, so a suggestion with a format, or a second line, fails.
  EXPECT_EQ(lines_starting(run.out, "suggested: "),
            std::vector<std::string>{"suggested: none; no raw entry holds enough sound to tell its format"})
      << run.out;
}

// Length alone is not enough: 44100 bytes are four seconds at 11025 Hz in 8-bit mono, yet hold no
// sound. Silence is the middle value 0x80 in unsigned 8-bit samples and 0 in signed 16-bit ones,
// so both are tried.
INSTANTIATE_TEST_SUITE_P(Entries, NoEvidence,
                         ::testing::Values(NoEvidenceCase{"Empty", ""}, NoEvidenceCase{"SingleByte", "\x93"},
                                           NoEvidenceCase{"Silence8Bit", std::string(44100, '\x80')},
                                           NoEvidenceCase{"Silence16Bit", std::string(44100, '\0')}),
                         CaseName{});

}  // namespace
}  // namespace velmext::testing
