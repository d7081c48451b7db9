// A game's whole speech folder in one run, as a modder scripts it: each
// archive in its own suggested format, listings of many archives, outputs
// that would replace others or an archive refused, a tree kept under an
// output directory, outputs kept, and names chosen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "process.hpp"
#include "synthetic_voice.hpp"
#include "temp_dir.hpp"
#include "tool_under_test.hpp"
#include "voc_writer.hpp"

namespace velmext::testing {
namespace {

namespace fs = std::filesystem;
using velmext::testing::PrintTo;

// Three seconds of voice `seed`, as 16-bit mono at 11025 Hz or 8-bit mono
// at 22050 Hz.
std::string voice_16bit(unsigned seed) {
  // The seed also sets the pitch: seeds 1, 2 and 3 give 140, 180 and 220 Hz, so no two entries
  // hold the same sound.
  Voice voice;
  voice.seed = seed;
  voice.pitch_hz = 100 + 40 * seed;
  return encode_16bit(synthetic_voice(voice, 11025));
}

// The sample size and rate both differ from `voice_16bit`, which gives the two archives named
// TALK.VLM different formats to be suggested. Seeds 4 and 5 give 260 and 300 Hz.
std::string voice_8bit(unsigned seed) {
  Voice voice;
  voice.seed = seed;
  voice.pitch_hz = 100 + 40 * seed;
  return encode_8bit(synthetic_voice(voice, 22050));
}

// 1600 samples are 0.2 seconds at 8000 Hz. The rate is stored in the entry below as the divisor
// byte 256 - 125 = 131, which stands for 1000000 / (256 - 131) = 8000 Hz.
const std::string voc_samples(1600, '\x90');
// 8-bit mono at 8000 Hz, which --decode writes as that sound.
const std::string voc_entry = VocWriter().sound(256 - 125, 0, voc_samples).terminator().bytes();

// The game: two archives of one name in different folders, each of voices
// in another format, one of Creative Voice Files only, and one whose
// entries are silent, which no format can be suggested for.
struct GameTree {
  // Each test builds its own tree and may write into it. `dir` is ready before this body runs,
  // although it is declared at the end of the struct.
  GameTree() {
    fs::create_directories(dir / "game" / "Speech");
    fs::create_directories(dir / "game" / "Intro");
    fs::create_directories(dir / "game" / "Voc");
    fs::create_directories(dir / "game" / "Quiet");
    // Entries 1 and 2 get record names and entry 3 none, which the `--name` tests need to see what
    // `{record}` becomes without one.
    dir.write("game/Speech/TALK.VLM", ArchiveBuilder(4)
                                          .add_entry(1, voice_16bit(1))
                                          .add_entry(2, voice_16bit(2))
                                          .add_entry(3, voice_16bit(3))
                                          .set_name(1, "WELCOME")
                                          .set_name(2, "GOODBYE")
                                          .bytes());
    // The same file name as in Speech on purpose: outputs sent to one directory would collide
    // unless `--parents` keeps the folders apart.
    dir.write("game/Intro/TALK.VLM",
              ArchiveBuilder(3).add_entry(1, voice_8bit(4)).add_entry(2, voice_8bit(5)).bytes());
    dir.write("game/Voc/CALLS.VLM",
              ArchiveBuilder(3).add_entry(1, voc_entry).add_entry(2, voc_entry).bytes());
    // 0x80 is the middle of the unsigned 8-bit range, so this entry is 5000 samples of pure
    // silence.
    dir.write("game/Quiet/HUSH.VLM", ArchiveBuilder(2).add_entry(1, std::string(5000, '\x80')).bytes());
  }

  std::string read(std::string_view name) const { return dir.read(name); }

  TempDir dir;
};

// Every file below `root`, as paths below it with "/", and its bytes.
std::map<std::string, std::string> files_below(const fs::path& root) {
  // A map sorts by path, so two trees can be compared whatever order the directory iterator
  // returns them in.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Directories are passed over, so an empty one left behind does not show here. Tests that care
    // about that ask `fs::exists` as well.
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), root).generic_string()] = read_file(entry.path());
  }
  return files;
}

std::set<std::string> wav_files_below(const fs::path& root) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : files_below(root)) {
    // The comparison is exact about case: an output ending in ".WAV" is not listed, whereas an
    // archive that itself ends in ".wav" is.
    if (name.ends_with(".wav")) names.insert(name);
  }
  return names;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  // A newline at the very end adds no empty line, but empty lines in between are kept:
  // "a\r\n\r\nb\n" gives "a", "" and "b".
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    // A last line without a newline runs to the end of the text; `at` then becomes size + 1, which
    // ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // Drops the carriage return of a CR LF ending, so the same expectations serve both line
    // endings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

// Reads documents one behind the other (one pretty-printed, or JSON Lines)
// with Python's json module: for each, the
// values at `paths` (dotted, numbers index lists), one line each, as
// Python's ascii() shows them. Empty when python3 is missing outside CI.
std::vector<std::string> json_values(const fs::path& directory, const std::string& documents,
                                     const std::vector<std::string>& paths) {
  // `raw_decode` returns where a document ends but does not skip white space before one, so the
  // script adds the length of the leading blanks itself. A path that a document lacks raises an
  // exception, and the script ends with a status other than 0.
  static constexpr const char* reader = R"(
import json, sys
text = open(sys.argv[1], encoding='utf-8').read()
decoder = json.JSONDecoder()
at = 0
while text[at:].strip():
    doc, at = decoder.raw_decode(text, at + len(text[at:]) - len(text[at:].lstrip()))
    for path in sys.argv[2:]:
        value = doc
        for step in path.split('.'):
            value = value[int(step)] if step.isdigit() else value[step]
        print(path, ascii(value))
)";
  write_file(directory / "documents.jsonl", documents);
  // After `-c` and its command, sh takes the next word as `$0` and the rest as `$@`. The script
  // therefore goes in as `$0` without any quoting, and the file and paths become Python's
  // `sys.argv[1:]`.
  std::vector<std::string> command{"/bin/sh", "-c", "exec python3 -c \"$0\" \"$@\"", reader,
                                   (directory / "documents.jsonl").string()};
  command.insert(command.end(), paths.begin(), paths.end());
  const Outcome python = run_program(command, directory);
  // Removed at once, because this is often the game's own directory and later checks look at which
  // files are there.
  fs::remove(directory / "documents.jsonl");
  // 127 is the shell's status for a command it cannot find. Callers take the empty result as the
  // sign to skip, so in CI the gap is reported as a failure here; otherwise the tests would drop
  // out silently.
  if (python.exit_status == 127) {
    if (std::getenv("CI") != nullptr) ADD_FAILURE() << "python3 is needed in CI";
    return {};
  }
  // Not fatal: the lines printed before an error are still returned, so callers check how many
  // they got before they index them.
  EXPECT_EQ(python.exit_status, 0) << python.err << documents;
  return lines_of(python.out);
}

// The archive's suggested option digit and confidence, as --json gives them.
struct Suggested {
  // 0 means that no suggestion was read, which the tests take as python3 missing. Real options run
  // from 1 to 7.
  int option = 0;
  std::string confidence;
};

// Expectations are built from the tool's own suggestion and not from a fixed option, so these
// tests check that it is used and not whether it is a good one. Call this only for archives that
// have a suggestion: the parsing below expects quoted values, not None.
Suggested suggestion_of(const GameTree& game, const std::string& archive) {
  const Outcome run = run_tool({"--json", archive}, game.dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  const auto values = json_values(game.dir.path(), run.out, {"suggestion.option", "suggestion.confidence"});
  if (values.size() != 2) return {};
  // "suggestion.option '/6'", "suggestion.confidence 'high'"
  Suggested suggested;
  // The line ends in a digit and a quote, so the digit is the last character but one: '6' - '0' =
  // 6 for "'/6'".
  suggested.option = values[0].at(values[0].size() - 2) - '0';
  const std::string& confidence = values[1];
  // Takes what follows the first quote, "high'" in the example; the next line drops the closing
  // quote.
  suggested.confidence = confidence.substr(confidence.find('\'') + 1);
  suggested.confidence.pop_back();
  return suggested;
}

// "/6 (16 bit mono, 11025 Hz)", from the menu's own table.
std::string option_text(int option) {
  static const std::map<int, std::string> texts{
      {1, "/1 (8 bit mono, 11025 Hz)"},   {2, "/2 (8 bit stereo, 5500 Hz)"},
      {3, "/3 (16 bit mono, 5500 Hz)"},   {4, "/4 (8 bit mono, 22050 Hz)"},
      {5, "/5 (8 bit stereo, 11025 Hz)"}, {6, "/6 (16 bit mono, 11025 Hz)"},
      {7, "/7 (16 bit stereo, 5500 Hz)"},
  };
  // `at` throws for an option outside 1 to 7, so a wrongly read suggestion fails the test and does
  // not yield an empty text.
  return texts.at(option);
}

// The header every output of `count` entries beside `stem` carries.
void expect_headers(const GameTree& game, const std::string& stem, int count, int option) {
  // Outputs are numbered from 1, and `stem` includes the extension of the archive:
  // "game/Speech/TALK.VLM" leads to "game/Speech/TALK.VLM_1.wav".
  for (int k = 1; k <= count; ++k) {
    const std::string name = stem + "_" + std::to_string(k) + ".wav";
    // A failed assertion leaves only this function. The calling test goes on with its next check.
    ASSERT_TRUE(game.dir.exists(name)) << name;
    const std::string bytes = game.read(name);
    // The data size is worked out from the length of the file, so this proves that the header fits
    // both the option and the file. The samples are not compared.
    EXPECT_EQ(bytes.substr(0, 44),
              expected_header_for_option(option, static_cast<std::uint32_t>(bytes.size() - 44)))
        << name;
  }
}

// Turns the paths in the tool's output into Linux form, so one expected text serves the Windows
// build too.
std::string shown(const std::string& text) { return linux_path_of_shown(text); }

// --- --format auto ---------------------------------------------------------------

TEST(SuggestedFormat, WritesEachArchiveInItsOwnAndRefusesOneWithoutASuggestion) {
  // The suggestions are read through `--json` first, and the run must then reach the same ones by
  // itself.
  const GameTree game;
  const Suggested speech = suggestion_of(game, "game/Speech/TALK.VLM");
  const Suggested intro = suggestion_of(game, "game/Intro/TALK.VLM");
  if (speech.option == 0) GTEST_SKIP() << "python3 is not installed";
  // The silent archive stands between two good ones, so Intro shows that the run goes on after a
  // refusal. Speech is typed in lower case and must be reported as it is spelled on disk.
  const Outcome run = run_tool(
      {"-f", "auto", "game/speech/talk.vlm", "game/Quiet/HUSH.VLM", "game/Intro/TALK.VLM"}, game.dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
  EXPECT_EQ(shown(run.err), "velmext: game/Quiet/HUSH.VLM: no format could be suggested; give one\n");
  expect_headers(game, "game/Speech/TALK.VLM", 3, speech.option);
  expect_headers(game, "game/Intro/TALK.VLM", 2, intro.option);
  // A refused archive leaves no output at all, not even a first one.
  EXPECT_EQ(wav_files_below(game.dir / "game" / "Quiet"), std::set<std::string>{});
  // The format each archive is written in, behind the line that names it.
  const std::vector<std::string> lines = lines_of(shown(run.out));
  // Returns the line behind the first one equal to `line`. The bound `k + 1` keeps it from reading
  // past the last line, and a missing line comes back as a readable text that fails the
  // comparison.
  const auto after = [&](const std::string& line) {
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
      if (lines[k] == line) return lines[k + 1];
    }
    return std::string("(no line '" + line + "')");
  };
  EXPECT_EQ(after("Extracting from game/Speech/TALK.VLM"),
            "Format " + option_text(speech.option) + ", suggested with " + speech.confidence + " confidence")
      << run.out;
  EXPECT_EQ(after("Extracting from game/Intro/TALK.VLM"),
            "Format " + option_text(intro.option) + ", suggested with " + intro.confidence + " confidence")
      << run.out;
  // The refusal belongs on the error stream alone; the normal output does not mention the archive.
  EXPECT_EQ(run.out.find("HUSH"), std::string::npos) << run.out;
}

TEST(SuggestedFormat, IsWhatTheListingShowsDurationsUnder) {
  const GameTree game;
  const Suggested speech = suggestion_of(game, "game/Speech/TALK.VLM");
  if (speech.option == 0) GTEST_SKIP() << "python3 is not installed";
  const Outcome auto_run = run_tool({"--list", "-f", "auto", "game/Speech/TALK.VLM"}, game.dir.path());
  // The same listing with the suggested digit typed out, which serves as the expected text for the
  // automatic one.
  const Outcome given_run =
      run_tool({"--list", "-f", std::to_string(speech.option), "game/Speech/TALK.VLM"}, game.dir.path());
  EXPECT_EQ(auto_run.exit_status, 0) << auto_run.err;
  // The rows of the given format, then the suggestion the auto run used.
  const std::vector<std::string> auto_lines = lines_of(auto_run.out);
  const std::vector<std::string> given_lines = lines_of(given_run.out);
  // Must hold before the iterators below are formed, because `begin() + given_lines.size()` would
  // otherwise point past the end.
  ASSERT_GE(auto_lines.size(), given_lines.size());
  EXPECT_EQ(std::vector<std::string>(auto_lines.begin(),
                                     auto_lines.begin() + static_cast<std::ptrdiff_t>(given_lines.size())),
            given_lines);
  // `rfind(text, 0)` looks at position 0 only, so 0 means that the line starts with the text. What
  // follows the format on that line is left open.
  EXPECT_EQ(auto_lines.at(given_lines.size()).rfind("suggested: " + option_text(speech.option), 0), 0U)
      << auto_run.out;
  EXPECT_EQ(names_in(game.dir / "game" / "Speech"), std::set<std::string>{"TALK.VLM"});

  const Outcome json = run_tool({"--json", "-f", "auto", "game/Speech/TALK.VLM"}, game.dir.path());
  const Outcome given_json =
      run_tool({"--json", "game/Speech/TALK.VLM", "/" + std::to_string(speech.option)}, game.dir.path());
  // The third run gives no format, to show what the fields hold then: null for the format and for
  // the seconds.
  const Outcome no_format = run_tool({"--json", "game/Speech/TALK.VLM"}, game.dir.path());
  // Three documents with two paths each give six lines in document order: 0 and 1 for the
  // suggested format, 2 and 3 for the given one, 4 and 5 for none.
  const auto values = json_values(game.dir.path(), json.out + given_json.out + no_format.out,
                                  {"format", "entries.0.seconds"});
  ASSERT_EQ(values.size(), 6U);
  EXPECT_EQ(values[0], "format {'option': '/" + std::to_string(speech.option) + "', 'from': 'suggested'}");
  EXPECT_EQ(values[2], "format {'option': '/" + std::to_string(speech.option) + "', 'from': 'given'}");
  // The seconds must agree wherever the format came from; only the `from` field tells the two runs
  // apart.
  EXPECT_EQ(values[1], values[3]);
  EXPECT_EQ(values[4], "format None");
  EXPECT_EQ(values[5], "entries.0.seconds None");
}

// An archive of Creative Voice Files only: --decode writes them all as
// their sound, so no format is needed, given, asked or suggested.
struct DecodeCase {
  const char* name;
  std::vector<std::string> args;
  // Whether nothing at all may appear on standard output; it is checked in both directions, so a
  // run without `-q` has to print something.
  bool quiet;
};

class DecodedWithoutFormat : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodedWithoutFormat, NeedsNone) {
  const GameTree game;
  const Outcome run = run_tool(GetParam().args, game.dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.empty(), GetParam().quiet) << run.out;
  // The menu text would mean that the tool asked for a format that no entry needs.
  EXPECT_EQ(run.out.find("Select options"), std::string::npos) << run.out;
  for (int k = 1; k <= 2; ++k) {
    // 8000 Hz is the rate stored in the entry and belongs to none of the seven options, so a match
    // proves that the sound was decoded and not merely copied behind an option's header.
    EXPECT_EQ(game.read("game/Voc/CALLS.VLM_" + std::to_string(k) + ".wav"),
              expected_wave(1, 8000, 8, voc_samples));
  }
}

// The last case asks for a suggestion where none is possible. It must still succeed, as a format
// matters only for raw entries and there are none.
INSTANTIATE_TEST_SUITE_P(
    Runs, DecodedWithoutFormat,
    ::testing::Values(DecodeCase{"Quiet", {"-q", "--decode", "game/Voc/CALLS.VLM"}, true},
                      DecodeCase{"Asked", {"--decode", "game/Voc/CALLS.VLM"}, false},
                      DecodeCase{"SuggestedFormat", {"-q", "-d", "-f", "auto", "game/Voc/CALLS.VLM"}, true}),
    CaseName{});

// The entries of Speech are raw, so a format is needed, and under `-q` the tool may not ask for
// it. The run ends with status 2 before it writes anything.
TEST(DecodedWithoutFormat, IsAUsageErrorOnceARawEntryNeedsOne) {
  const GameTree game;
  const Outcome run = run_tool({"-q", "--decode", "game/Speech/TALK.VLM"}, game.dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_EQ(run.err,
            "velmext: option '--quiet' needs a format: /1 to /7 or --format N\n"
            "Try 'velmext --help' for more information.\n");
  EXPECT_EQ(names_in(game.dir / "game" / "Speech"), std::set<std::string>{"TALK.VLM"});
}

// --- Many archives in one listing ----------------------------------------------------

TEST(ManyListed, ListsEachBehindAHeadAndLeavesOutTheMissingOne) {
  const GameTree game;
  // The missing archive stands between two that exist, and the one format word `/4` at the end
  // applies to them all.
  const Outcome run = run_tool(
      {"--list", "game/voc/calls.vlm", "game/Gone/TALK.VLM", "game/Intro/TALK.VLM", "/4"}, game.dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(shown(run.err), "velmext: game/Gone/TALK.VLM: not found\n");
  // Each listing as the archive alone gives it, behind a line naming it.
  const Outcome calls = run_tool({"--list", "game/Voc/CALLS.VLM", "/4"}, game.dir.path());
  const Outcome intro = run_tool({"--list", "game/Intro/TALK.VLM", "/4"}, game.dir.path());
  // The expected text is put together from the single listings. An empty line goes before the
  // second head but not before the first, and the missing archive leaves no head behind.
  EXPECT_EQ(shown(run.out), "==> game/Voc/CALLS.VLM <==\n" + shown(calls.out) +
                                "\n==> game/Intro/TALK.VLM <==\n" + shown(intro.out));
  // These columns make sure that the format reached the listing; without this check two listings
  // that both ignored it would still be equal.
  EXPECT_NE(intro.out.find("  seconds  fits  "), std::string::npos) << intro.out;
}

TEST(ManyListed, WritesOneJsonDocumentPerLine) {
  const GameTree game;
  const Outcome run = run_tool({"--json", "game/Speech/TALK.VLM", "game/Gone/TALK.VLM", "game/Voc/CALLS.VLM"},
                               game.dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(shown(run.err), "velmext: game/Gone/TALK.VLM: not found\n");
  const std::vector<std::string> lines = lines_of(run.out);
  // Two lines for three names, since the missing archive adds nothing, not even an empty document.
  ASSERT_EQ(lines.size(), 2U) << run.out;
  // Each line a document of its own, the same as the archive's alone.
  const Outcome alone = run_tool({"--json", "game/Speech/TALK.VLM"}, game.dir.path());
  // The archive's own listing goes between the two lines, so twelve values come back: 0 to 3 from
  // the first line, 4 to 7 from the archive alone, 8 to 11 from the second line.
  const auto values =
      json_values(game.dir.path(), lines[0] + "\n" + alone.out + lines[1] + "\n",
                  {"archive.path", "archive.count", "entries.1.record_name", "suggestion.option"});
  if (values.empty()) GTEST_SKIP() << "python3 is not installed";
  ASSERT_EQ(values.size(), 12U);
  EXPECT_EQ(shown(values[0]), "archive.path 'game/Speech/TALK.VLM'");
  EXPECT_EQ(values[1], "archive.count 3");
  // List positions count from 0, so `entries.1` is entry 2.
  EXPECT_EQ(values[2], "entries.1.record_name 'GOODBYE'");
  EXPECT_EQ(std::vector<std::string>(values.begin(), values.begin() + 4),
            std::vector<std::string>(values.begin() + 4, values.begin() + 8));
  EXPECT_EQ(shown(values[8]), "archive.path 'game/Voc/CALLS.VLM'");
  EXPECT_EQ(values[9], "archive.count 2");
  // An archive of Creative Voice Files only holds no raw entry, so its suggestion is null.
  EXPECT_EQ(values[11], "suggestion.option None");
  // Read line by line, as jq -c and line-based tools do.
  for (const std::string& line : lines)
    EXPECT_EQ(json_values(game.dir.path(), line, {"archive.size"}).size(), 1U);
}

TEST(ManyListed, TakesEveryWordAsAnArchiveWithAFormat) {
  const GameTree game;
  const Outcome run =
      run_tool({"--json", "-f", "auto", "game/Speech/TALK.VLM", "game/Quiet/HUSH.VLM"}, game.dir.path());
  // A listing succeeds without a suggestion, unlike an extraction, which refuses such an archive
  // with status 1.
  EXPECT_EQ(run.exit_status, 0) << run.err;
  const auto values = json_values(game.dir.path(), run.out, {"format"});
  if (values.empty()) GTEST_SKIP() << "python3 is not installed";
  ASSERT_EQ(values.size(), 2U) << run.out;
  EXPECT_EQ(values[0].rfind("format {'option': '/", 0), 0U) << values[0];
  EXPECT_NE(values[0].find("'from': 'suggested'"), std::string::npos) << values[0];
  // Without a suggestion the listing is under no format.
  EXPECT_EQ(values[1], "format None");
}

struct ManyStatusCase {
  const char* name;
  std::vector<std::string> args;
  int status;
};

class ManyListedStatus : public ::testing::TestWithParam<ManyStatusCase> {};

// The highest status of the archives; a usage error before anything is listed.
TEST_P(ManyListedStatus, IsTheHighest) {
  const GameTree game;
  game.dir.write("game/Voc/EMPTY.VLM", "");
  const Outcome run = run_tool(GetParam().args, game.dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, GetParam().status) << run.out << run.err;
  // A usage error must be found before the first archive is listed, so nothing may have reached
  // standard output.
  if (GetParam().status == 2) {
    EXPECT_EQ(run.out, "");
  }
}

// In "EntryMissingInOne" CALLS has an entry 2 and HUSH has entry 1 only, so one archive is enough
// to raise the status to 1. The last two cases contain only archives that exist, so their status 2
// comes from the option words.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ManyListedStatus,
    ::testing::Values(
        ManyStatusCase{"AllFound", {"-l", "game/Voc/CALLS.VLM", "game/Quiet/HUSH.VLM"}, 0},
        ManyStatusCase{"OneMissing", {"-l", "game/Voc/CALLS.VLM", "nothing", "game/Quiet/HUSH.VLM"}, 1},
        ManyStatusCase{
            "EntryMissingInOne", {"-l", "-e", "2", "game/Voc/CALLS.VLM", "game/Quiet/HUSH.VLM"}, 1},
        ManyStatusCase{"TwoOptionWords", {"-l", "game/Voc/CALLS.VLM", "/1", "game/Quiet/HUSH.VLM", "/2"}, 2},
        ManyStatusCase{
            "UnusableOptionWord", {"--json", "game/Voc/CALLS.VLM", "game/Quiet/HUSH.VLM", "/9"}, 2}),
    CaseName{});

// --- No output written twice, no archive replaced -----------------------------------

// The outputs an archive of raw entries writes under /1: the samples as stored.
std::map<std::string, std::string> outputs_of(const std::string& stem,
                                              const std::vector<std::string>& entries) {
  std::map<std::string, std::string> outputs;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    // `stem` has to be passed as the tool writes it, in capitals and with the directory in front.
    // The index starts at 0 and the names at 1, so entries[0] becomes `stem` + "_1.wav".
    outputs[stem + "_" + std::to_string(k + 1) + ".wav"] =
        expected_header_for_option(1, static_cast<std::uint32_t>(entries[k].size())) + entries[k];
  }
  return outputs;
}

const std::vector<std::string> first_entries{"first one", "first two"};
// Other texts and one entry more than `first_entries`, so a tree that mixes outputs of both
// archives differs from either of them.
const std::vector<std::string> second_entries{"second one", "second two", "second three"};

std::string archive_of(const std::vector<std::string>& entries) {
  // The builder takes one more than the number of entries, as entries count from 1: two entries
  // need a builder of 3.
  ArchiveBuilder builder(static_cast<int>(entries.size()) + 1);
  for (std::size_t k = 0; k < entries.size(); ++k) builder.add_entry(static_cast<int>(k) + 1, entries[k]);
  return builder.bytes();
}

struct ClashCase {
  const char* name;
  const char* not_on_windows;                   // why Windows cannot express the case, or null
  std::map<std::string, std::string> archives;  // path below the directory: bytes
  std::vector<std::string> args;
  std::string err;                             // the refusal, as a Linux path
  // Holds the outputs of the archives that were not refused; the archives themselves are added by
  // the test.
  std::map<std::string, std::string> written;  // every output, as a Linux path
};

class Clash : public ::testing::TestWithParam<ClashCase> {};

// A clash costs one archive and not the run: each case expects status 1, one line of refusal, and
// the outputs of the other archive complete.
TEST_P(Clash, RefusesTheArchiveWholeAndGoesOn) {
  const ClashCase& c = GetParam();
  VELMEXT_SKIP_ON_WINDOWS(c.not_on_windows);
  const TempDir dir;
  for (const auto& [path, bytes] : c.archives) {
    // For an archive at the top the parent is the test's directory itself, and
    // `create_directories` accepts one that exists.
    fs::create_directories((dir / path).parent_path());
    dir.write(path, bytes);
  }
  const Outcome run = run_tool(c.args, dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, 1) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(shown(run.err), c.err);
  // Every archive as it was, and the outputs of those not refused alone.
  std::map<std::string, std::string> expected = c.written;
  expected.insert(c.archives.begin(), c.archives.end());
  // The maps must match exactly, so an extra output, a missing one and a changed archive all fail
  // here.
  EXPECT_EQ(files_below(dir.path()), expected);
}

// Objects at namespace scope are initialised from top to bottom within a file, so this line has to
// stay below the entries it is built from.
const std::string first_archive = archive_of(first_entries);
const std::string second_archive = archive_of(second_entries);

// Who is refused depends on who would do the harm. Of two archives with the same outputs it is the
// later one. Where an output would hit an archive it is the one writing that output: `t` is
// refused whether it comes first or last, because its T_1.wav is the other archive.
INSTANTIATE_TEST_SUITE_P(
    Runs, Clash,
    ::testing::Values(
        ClashCase{"TwoFoldersIntoOneOutputDirectory",
                  nullptr,
                  {{"a/TALK.DAT", first_archive}, {"b/TALK.DAT", second_archive}},
                  {"-q", "-f", "1", "-o", "out", "a/TALK.DAT", "b/TALK.DAT"},
                  "velmext: b/TALK.DAT: its outputs would replace those of a/TALK.DAT\n",
                  outputs_of("out/TALK.DAT", first_entries)},
        ClashCase{"CaseTwins",
                  "Windows keeps one spelling of a name in a directory",
                  {{"talk.dat", first_archive}, {"Talk.dat", second_archive}},
                  {"-q", "-f", "1", "talk.dat", "Talk.dat"},
                  "velmext: Talk.dat: its outputs would replace those of talk.dat\n",
                  outputs_of("TALK.DAT", first_entries)},
        ClashCase{"TheSameArchiveTwice",
                  nullptr,
                  {{"game/TALK", first_archive}},
                  {"-q", "-f1", "game/talk", "./game//TALK"},
                  "velmext: ./game//TALK: its outputs would replace those of game/TALK\n",
                  outputs_of("game/TALK", first_entries)},
        ClashCase{"AnArchiveNamedLikeALaterOnesOutput",
                  nullptr,
                  {{"t", first_archive}, {"T_1.wav", second_archive}},
                  {"-q", "-f", "1", "t", "T_1.wav"},
                  "velmext: t: its output T_1.wav would replace the archive T_1.wav\n",
                  outputs_of("T_1.WAV", second_entries)},
        ClashCase{"AnArchiveNamedLikeAnEarlierOnesOutput",
                  nullptr,
                  {{"t", first_archive}, {"T_1.wav", second_archive}},
                  {"-q", "-f", "1", "T_1.wav", "t"},
                  "velmext: t: its output T_1.wav would replace the archive T_1.wav\n",
                  outputs_of("T_1.WAV", second_entries)},
        ClashCase{"AnArchiveInTheOutputDirectory",
                  nullptr,
                  {{"game/TALK", first_archive}, {"out/talk_2.wav", second_archive}},
                  {"-q", "-f", "1", "-o", "out", "game/TALK", "out/talk_2.wav"},
                  "velmext: game/TALK: its output out/TALK_2.wav would replace the archive out/talk_2.wav\n",
                  outputs_of("out/TALK_2.WAV", second_entries)}),
    CaseName{});

// Letters beyond ASCII in another case are one name to Windows, two to the
// lookup on Linux, which ignores the case of ASCII letters alone.
TEST(Clash, ComparesLettersBeyondAsciiAsTheSystemDoes) {
  const TempDir dir;
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  // The names are given as UTF-8 bytes: C3 89 is the capital letter and C3 A9 the small one.
  dir.write("a/T\xC3\x89L.DAT", first_archive);   // TÉL.DAT
  dir.write("b/t\xC3\xA9l.dat", second_archive);  // tél.dat
  // Both archives go into one output directory, so the names of their outputs alone decide whether
  // they clash.
  const Outcome run =
      run_tool({"-q", "-f", "1", "-o", "out", "a/T\xC3\x89L.DAT", "b/t\xC3\xA9l.dat"}, dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  if (tool_is_windows()) {
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(shown(run.err),
              "velmext: b/t\xC3\xA9l.dat: its outputs would replace those of a/T\xC3\x89L.DAT\n");
    EXPECT_EQ(files_below(dir / "out"), outputs_of("T\xC3\x89L.DAT", first_entries));
  } else {
    EXPECT_EQ(run.exit_status, 0) << run.err;
    // On Linux both sets stand side by side. The second stem has its ASCII letters raised to T and
    // L, while the bytes C3 A9 stay as they were, so no two names are equal.
    std::map<std::string, std::string> both = outputs_of("T\xC3\x89L.DAT", first_entries);
    both.merge(outputs_of("T\xC3\xA9L.DAT", second_entries));
    EXPECT_EQ(files_below(dir / "out"), both);
  }
}

// --- --parents ------------------------------------------------------------------

// The outputs below `root`, as Linux paths below it.
std::set<std::string> outputs_below(const fs::path& root) {
  // The directory iterator throws on a missing directory. An empty set lets a test say "nothing
  // written" whether or not `out` was created.
  if (!fs::exists(root)) return {};
  return wav_files_below(root);
}

TEST(Parents, MirrorTheGameBelowTheOutputDirectory) {
  const GameTree game;
  // The job of a whole folder: velmext -q -d -f auto -o out --parents game/*/*.VLM
  const Outcome run = run_tool({"-q", "-d", "-f", "auto", "-o", "out", "--parents", "game/Intro/TALK.VLM",
                                "game/Quiet/HUSH.VLM", "game/Speech/TALK.VLM", "game/Voc/CALLS.VLM"},
                               game.dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  // The silent archive raises the status to 1, but the other three are still written.
  EXPECT_EQ(run.exit_status, 1) << run.err;
  EXPECT_EQ(shown(run.err), "velmext: game/Quiet/HUSH.VLM: no format could be suggested; give one\n");
  EXPECT_EQ(outputs_below(game.dir / "out"),
            (std::set<std::string>{"game/Intro/TALK.VLM_1.wav", "game/Intro/TALK.VLM_2.wav",
                                   "game/Speech/TALK.VLM_1.wav", "game/Speech/TALK.VLM_2.wav",
                                   "game/Speech/TALK.VLM_3.wav", "game/Voc/CALLS.VLM_1.wav",
                                   "game/Voc/CALLS.VLM_2.wav"}));
  // Checked apart from the outputs, because `wav_files_below` does not show empty directories: a
  // refused archive must not even leave its folder.
  EXPECT_FALSE(fs::exists(game.dir / "out" / "game" / "Quiet"));
  EXPECT_EQ(game.read("out/game/Voc/CALLS.VLM_2.wav"), expected_wave(1, 8000, 8, voc_samples));
  // Nothing beside the archives.
  EXPECT_EQ(outputs_below(game.dir / "game"), std::set<std::string>{});
}

struct ParentsCase {
  const char* name;
  std::vector<std::string> archives;  // "@" stands for the test directory's absolute path
  // Names are compared as spelled on disk, so the cases that type lower case also check that the
  // folders take the case of the game tree.
  std::set<std::string> written;      // below out/, "@" for that path without its root
};

class ParentsKept : public ::testing::TestWithParam<ParentsCase> {};

TEST_P(ParentsKept, AsFoundOnDisk) {
  const GameTree game;
  game.dir.write("talk.vlm", ArchiveBuilder(2).add_entry(1, "at the top").bytes());
  // Replaces "@" in two ways: for an argument with the absolute path in the form the tool under
  // test takes, and for an expected output with that path less its leading slash. For a directory
  // /tmp/t, "@/game" becomes "/tmp/t/game" or "tmp/t/game".
  const auto expand = [&](const std::string& text, bool as_typed) {
    const std::size_t at = text.find('@');
    if (at == std::string::npos) return text;
    std::string absolute = fs::absolute(game.dir.path()).generic_string();
    if (!as_typed) absolute = absolute.substr(1);
    std::string path = text.substr(0, at) + absolute + text.substr(at + 1);
    // Expected outputs keep "/" on both systems because `files_below` returns them so; only a
    // typed path is turned into a Windows one.
    return as_typed && tool_is_windows() ? windows_path_of(path) : path;
  };
  std::vector<std::string> args{"-q", "-f", "1", "--output-dir=out", "--parents"};
  for (const std::string& archive : GetParam().archives) args.push_back(expand(archive, true));
  const Outcome run = run_tool(args, game.dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::set<std::string> expected;
  for (const std::string& name : GetParam().written) expected.insert(expand(name, false));
  EXPECT_EQ(outputs_below(game.dir / "out"), expected);
}

// "DotParts" shows that "." parts and doubled slashes add no folder below `out`, and
// "NoDirectoryPart" that a bare name goes straight into it.
INSTANTIATE_TEST_SUITE_P(
    Paths, ParentsKept,
    ::testing::Values(ParentsCase{"Relative",
                                  {"game/intro/talk.vlm"},
                                  {"game/Intro/TALK.VLM_1.wav", "game/Intro/TALK.VLM_2.wav"}},
                      ParentsCase{"DotParts",
                                  {"./game/./Intro//TALK.VLM"},
                                  {"game/Intro/TALK.VLM_1.wav", "game/Intro/TALK.VLM_2.wav"}},
                      ParentsCase{"Absolute",
                                  {"@/game/Voc/CALLS.VLM"},
                                  {"@/game/Voc/CALLS.VLM_1.wav", "@/game/Voc/CALLS.VLM_2.wav"}},
                      ParentsCase{"NoDirectoryPart", {"talk.vlm"}, {"TALK.VLM_1.wav"}}),
    CaseName{});

// In the first case the archive in front is a good one. Nothing may be written for it either, so
// the words have to be checked before the first archive is extracted.
TEST(Parents, RefuseAParentPartOrNoOutputDirectory) {
  const GameTree game;
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-q", "-f1", "-o", "out", "--parents", "game/Intro/TALK.VLM", "game/Intro/../Voc/CALLS.VLM"},
       "option '--parents' takes no '..' in an archive name: 'game/Intro/../Voc/CALLS.VLM'"},
      {{"-l", "-o", "out", "--parents", "../TALK.VLM"},
       "option '--parents' takes no '..' in an archive name: '../TALK.VLM'"},
      {{"-q", "-f1", "--parents", "game/Intro/TALK.VLM"}, "option '--parents' needs '--output-dir'"},
  };
  for (const auto& c : cases) {
    const Outcome run = run_tool(c.args, game.dir.path());
    report_wine_silent_end(run.out, run.err, run.exit_status);
    EXPECT_EQ(run.exit_status, 2) << c.message;
    EXPECT_EQ(run.err, "velmext: " + c.message + "\nTry 'velmext --help' for more information.\n");
    EXPECT_EQ(run.out, "");
    // Not even the output directory may be created by a run that ends in a usage error.
    EXPECT_FALSE(fs::exists(game.dir / "out"));
    EXPECT_EQ(outputs_below(game.dir / "game"), std::set<std::string>{});
  }
}

TEST(Parents, PutThePreviewPageWhereTheOutputsWouldGo) {
  const GameTree game;
  const Outcome run =
      run_tool({"--preview", "-o", "out", "--parents", "game/intro/talk.vlm"}, game.dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  // The page lands in the mirrored folder, in the spelling of the disk, although the archive was
  // typed in lower case. It also has to repeat the options, as the next line checks.
  const std::string page = game.read("out/game/Intro/TALK.VLM.html");
  EXPECT_NE(page.find("-o out --parents"), std::string::npos);
}

TEST(Parents, ListTheOutputsWhereTheRunWritesThem) {
  const GameTree game;
  const Outcome run =
      run_tool({"-l", "-o", "out", "--parents", "game/speech/talk.vlm", "/6"}, game.dir.path());
  EXPECT_EQ(run.exit_status, 0) << run.err;
  // The blanks on both sides make sure that the whole name is matched and not the end of a longer
  // path.
  EXPECT_NE(shown(run.out).find(" out/game/Speech/TALK.VLM_3.wav "), std::string::npos) << run.out;
  // The listing names places in a directory that it must not create.
  EXPECT_FALSE(fs::exists(game.dir / "out"));
}

// --- --no-clobber ---------------------------------------------------------------

// Outputs 2 and 3 there already, the third in another letter case, both
// with an old time.
struct KeptOutputs {
  KeptOutputs() {
    game.dir.write("game/Speech/TALK.VLM_2.wav", "old two");
    // A spelling other than the one the tool would write, so it counts as output 3 only if the
    // lookup ignores letter case.
    game.dir.write("game/Speech/talk.vlm_3.WAV", "old three");
    for (const char* name : {"game/Speech/TALK.VLM_2.wav", "game/Speech/talk.vlm_3.WAV"}) {
      // Set after the files are written, because writing sets the time anew.
      fs::last_write_time(game.dir / name, old_time);
    }
  }

  // Checks the time as well as the bytes, so a file rewritten with the same content would be
  // noticed too.
  void expect_untouched() const {
    EXPECT_EQ(game.read("game/Speech/TALK.VLM_2.wav"), "old two");
    EXPECT_EQ(game.read("game/Speech/talk.vlm_3.WAV"), "old three");
    for (const char* name : {"game/Speech/TALK.VLM_2.wav", "game/Speech/talk.vlm_3.WAV"}) {
      EXPECT_EQ(fs::last_write_time(game.dir / name), old_time) << name;
    }
  }

  GameTree game;
  // 400 days back, so the time of a file written during the test cannot equal it. As a member it
  // is set before the constructor body, which uses it.
  const fs::file_time_type old_time = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
};

TEST(NoClobber, KeepsTheOutputsThereAndCountsThem) {
  const KeptOutputs kept;
  const Outcome run = run_tool({"-f", "6", "-n", "game/Speech/TALK.VLM"}, kept.game.dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  const std::string out = shown(run.out);
  EXPECT_NE(out.find("Writing game/Speech/TALK.VLM_1.wav..."), std::string::npos) << run.out;
  // A kept output is not announced under the name the run would have given it; it shows only in
  // the count of the summary.
  EXPECT_EQ(out.find("TALK.VLM_2.wav"), std::string::npos) << run.out;
  EXPECT_EQ(out.find("TALK.VLM_3.wav"), std::string::npos) << run.out;
  EXPECT_NE(out.find("\r\n 1 files extracted, 2 kept from game/Speech/TALK.VLM\r\n"), std::string::npos)
      << run.out;
  kept.expect_untouched();
  // The count is 1 because outputs 2 and 3 hold plain old text and no header.
  expect_headers(kept.game, "game/Speech/TALK.VLM", 1, 6);
  // Without it the same run replaces them, its summary as ever.
  const Outcome again = run_tool({"-f", "6", "game/Speech/TALK.VLM"}, kept.game.dir.path());
  // The second run has no `-n`, so it replaces both old outputs, and its summary drops the part
  // about kept ones.
  EXPECT_NE(shown(again.out).find("\r\n 3 files extracted from game/Speech/TALK.VLM\r\n"), std::string::npos)
      << again.out;
  EXPECT_NE(kept.game.read("game/Speech/TALK.VLM_2.wav"), "old two");
}

TEST(NoClobber, ListsWhichOutputsARunKeeps) {
  const KeptOutputs kept;
  const Outcome with = run_tool({"--json", "--no-clobber", "game/Speech/TALK.VLM"}, kept.game.dir.path());
  const Outcome without = run_tool({"--json", "game/Speech/TALK.VLM"}, kept.game.dir.path());
  // Two documents with three paths each: the first three values are from the run with
  // `--no-clobber`, the last three from the one without, where no output counts as kept.
  const auto values = json_values(kept.game.dir.path(), with.out + without.out,
                                  {"entries.0.kept", "entries.1.kept", "entries.2.kept"});
  if (values.empty()) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(values, (std::vector<std::string>{"entries.0.kept False", "entries.1.kept True",
                                              "entries.2.kept True", "entries.0.kept False",
                                              "entries.1.kept False", "entries.2.kept False"}));
  // Both runs were listings, so the second may not replace anything either, even without
  // `--no-clobber`.
  kept.expect_untouched();
}

TEST(NoClobber, LeavesTheStatusAsWithoutIt) {
  const KeptOutputs kept;
  const Outcome run =
      run_tool({"-q", "-n", "-f", "6", "game/Speech/TALK.VLM", "game/Gone/TALK.VLM"}, kept.game.dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  // The 1 comes from the missing archive. Kept outputs alone give 0, as the first test of this
  // group shows.
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(shown(run.err), "velmext: game/Gone/TALK.VLM: not found\n");
  kept.expect_untouched();
}

// --- --name ----------------------------------------------------------------------

TEST(Name, FillsEachField) {
  const GameTree game;
  // Twelve entries make the numbers two digits wide, which `{n0}` needs to show its padding.
  ArchiveBuilder twelve(13);
  for (int k = 1; k <= 12; ++k) twelve.add_entry(k, "entry " + std::to_string(k));
  game.dir.write("game/Speech/LONG.VLM", twelve.bytes());
  // In "{{{archive}}}" a doubled brace stands for a brace and the inner pair is the field, so
  // TALK.VLM gives "{TALK.VLM}". The template given last also applies to the archive named before
  // it.
  const Outcome run = run_tool({"-q", "-f", "6", "--name={stem}_{n0}_{record}", "game/Speech/TALK.VLM",
                                "--name", "{{{archive}}}-{n0}-{n}", "game/Speech/LONG.VLM"},
                               game.dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  // The last --name counts, for every archive.
  std::set<std::string> expected;
  // The width of `{n0}` follows each archive's own count: with three entries the number stays "1",
  // with twelve it is "01".
  for (int k = 1; k <= 3; ++k)
    expected.insert("{TALK.VLM}-" + std::to_string(k) + "-" + std::to_string(k) + ".wav");
  for (int k = 1; k <= 12; ++k) {
    expected.insert("{LONG.VLM}-" + std::string(k < 10 ? "0" : "") + std::to_string(k) + "-" +
                    std::to_string(k) + ".wav");
  }
  // An exact set, so a name made from the first template would fail the test as well.
  EXPECT_EQ(outputs_below(game.dir / "game" / "Speech"), expected);
  // "entry 7" is 7 bytes long, an odd number under a 16 bit format; the header states all 7 and
  // the output keeps them.
  EXPECT_EQ(game.read("game/Speech/{LONG.VLM}-07-7.wav"), expected_header_for_option(6, 7) + "entry 7");

  const Outcome records =
      run_tool({"-q", "-f", "6", "--name={stem}_{n0}_{record}", "game/Speech/TALK.VLM"}, game.dir.path());
  EXPECT_EQ(records.exit_status, 0) << records.err;
  // `{stem}` leaves out the extension that `{archive}` keeps. Entry 3 has no record name, so its
  // number takes that place.
  for (const char* name : {"TALK_1_WELCOME.wav", "TALK_2_GOODBYE.wav", "TALK_3_3.wav"}) {
    EXPECT_TRUE(game.dir.exists(std::string("game/Speech/") + name)) << name;
  }
  // The listing shows the same names.
  const Outcome listed =
      run_tool({"-l", "--name={stem}_{n0}_{record}", "game/Speech/TALK.VLM", "/6"}, game.dir.path());
  // The listing must make its names from the same template as the run, or it would promise files
  // that never appear.
  EXPECT_NE(shown(listed.out).find(" game/Speech/TALK_2_GOODBYE.wav "), std::string::npos) << listed.out;
}

struct RecordNameCase {
  const char* name;
  std::string record;
  // True for a character that Linux accepts in a file name and Windows does not. A slash is
  // refused on both, so its cases hold false.
  bool refused_on_windows_only;
};

class RecordNameInAName : public ::testing::TestWithParam<RecordNameCase> {};

// A record name is never read as a path: one that would put a separator,
// or a character Windows refuses, into a name has its archive refused whole.
TEST_P(RecordNameInAName, IsRefusedWhereNoNameMayHoldIt) {
  const RecordNameCase& c = GetParam();
  const TempDir dir;
  // Only entry 2 has the odd name. Entry 1 could be written without trouble, so its missing output
  // shows that the archive is refused as a whole.
  dir.write("odd.vlm",
            ArchiveBuilder(3).add_entry(1, "one").add_entry(2, "two").set_name(2, c.record).bytes());
  // Comes second, to show that the run goes on after the refusal; PLAIN.wav is expected in either
  // outcome.
  dir.write("plain.vlm", ArchiveBuilder(2).add_entry(1, "one").set_name(1, "PLAIN").bytes());
  const Outcome run = run_tool({"-q", "-f1", "--name", "{record}", "odd.vlm", "plain.vlm"}, dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  const bool refused = !c.refused_on_windows_only || tool_is_windows();
  std::set<std::string> written{"PLAIN.wav"};
  if (refused) {
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, "velmext: odd.vlm: the record name '" + c.record +
                           "' of entry 2 cannot be part of a file name\n");
  } else {
    EXPECT_EQ(run.exit_status, 0) << run.err;
    // Entry 1 of the odd archive has no record name and falls back to its number.
    written.insert("1.wav");
    written.insert(c.record + ".wav");
  }
  // The search goes into subdirectories, so "A/B" read as a path would show up as "A/B.wav".
  EXPECT_EQ(wav_files_below(dir.path()), written);
  // The listing names the outputs, and warns that a run refuses them.
  const Outcome listed = run_tool({"--json", "--name", "{record}", "odd.vlm"}, dir.path());
  EXPECT_EQ(listed.exit_status, 0) << listed.err;
  // A listing still succeeds, but it must carry the warning exactly where a run would refuse the
  // archive.
  EXPECT_EQ(listed.out.find("a run refuses this archive") != std::string::npos, refused) << listed.out;
}

// On Linux the backslash is an ordinary character, so "..\X" becomes a file of that very name in
// the test's directory and leads nowhere else.
INSTANTIATE_TEST_SUITE_P(Records, RecordNameInAName,
                         ::testing::Values(RecordNameCase{"Slash", "A/B", false},
                                           RecordNameCase{"SlashAlone", "/", false},
                                           RecordNameCase{"Colon", "A:B", true},
                                           RecordNameCase{"Backslash", "..\\X", true}),
                         CaseName{});

TEST(Name, RefusesATemplateThatMakesTwoOutputsOne) {
  const GameTree game;
  game.dir.write("t.wav", first_archive);
  // The template has no field, so all entries of an archive would get the same name. Each archive
  // is refused for its own entries, hence one message for each.
  const Outcome run = run_tool(
      {"-q", "-f", "1", "--name", "speech", "game/Speech/TALK.VLM", "game/Intro/TALK.VLM"}, game.dir.path());
  report_wine_silent_end(run.out, run.err, run.exit_status);
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(shown(run.err),
            "velmext: game/Speech/TALK.VLM: two of its entries would be written to game/Speech/speech.wav\n"
            "velmext: game/Intro/TALK.VLM: two of its entries would be written to game/Intro/speech.wav\n");
  EXPECT_EQ(outputs_below(game.dir / "game"), std::set<std::string>{});
  // Nor may an output be the archive itself.
  const Outcome itself = run_tool({"-q", "-f", "1", "--name", "{stem}", "t.wav"}, game.dir.path());
  EXPECT_EQ(itself.exit_status, 1);
  // The stem of t.wav is written as T, which gives T.wav. On Linux that is another file, but names
  // that differ only in the case of ASCII letters count as one here.
  EXPECT_EQ(itself.err, "velmext: t.wav: its output T.wav would replace the archive t.wav\n");
  EXPECT_EQ(game.read("t.wav"), first_archive);
}

TEST(Name, RefusesATemplateNoNameMayFollow) {
  const GameTree game;
  // Each case pairs a template with the part of the message that explains it; the rest of the
  // message is the same for all.
  const struct {
    std::string value;
    std::string reason;
  } cases[] = {
      {"a/{n}", "a character no file name may hold: '/'"},
      {"{n}{title}", "no field {title}"},
      {"{n", "a '{' that opens no field"},
      {"}{n}", "a '}' that closes no field"},
  };
  for (const auto& c : cases) {
    const Outcome run =
        run_tool({"-q", "-f", "1", "--name=" + c.value, "game/Speech/TALK.VLM"}, game.dir.path());
    report_wine_silent_end(run.out, run.err, run.exit_status);
    // A faulty template is a usage error with status 2, unlike a good one whose names collide,
    // which costs the archive and gives status 1.
    EXPECT_EQ(run.exit_status, 2) << c.value;
    EXPECT_EQ(run.err, "velmext: option '--name' refuses '" + c.value + "': " + c.reason +
                           "\nTry 'velmext --help' for more information.\n");
  }
  // Nothing behind the "=" gets a message of its own instead of a reason from the list above.
  const Outcome empty = run_tool({"-q", "-f", "1", "--name=", "game/Speech/TALK.VLM"}, game.dir.path());
  EXPECT_EQ(empty.exit_status, 2);
  EXPECT_EQ(empty.err,
            "velmext: option '--name' needs a template\nTry 'velmext --help' for more information.\n");
  // A colon is allowed in a Linux file name, so there the run writes three outputs, the first
  // being "1:1.wav"; on Windows the template is refused.
  const Outcome windows =
      run_tool({"-q", "-f", "1", "--name={n}:{n}", "game/Speech/TALK.VLM"}, game.dir.path());
  EXPECT_EQ(windows.exit_status, tool_is_windows() ? 2 : 0) << windows.err;
  // Counts the outputs of all runs in this test, so it also proves that the refused templates
  // wrote none: 3 on Linux come from the last run alone.
  EXPECT_EQ(outputs_below(game.dir / "game").size(), tool_is_windows() ? 0U : 3U);
}

}  // namespace
}  // namespace velmext::testing
