// --json as scripts meet it: one document that a JSON reader takes, every
// key in every object whatever the entry holds, and names that are not
// UTF-8 readable and exact.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "archive_builder.hpp"
#include "process.hpp"
#include "temp_dir.hpp"
#include "voc_writer.hpp"

namespace velmext::testing {
namespace {

// Reads the document with Python's json module and prints what the tests
// compare: each object's keys in order, then the values asked for.
constexpr const char* reader = R"(
import json, sys
doc = json.load(open(sys.argv[1], 'rb'))
print('document', *doc)
print('archive', *doc['archive'])
for entry in doc['entries']:
    print('entry', *entry)
print('suggestion', *doc['suggestion'])
for path in sys.argv[2:]:
    value = doc
    for step in path.split('.'):
        value = value[int(step)] if step.isdigit() else value[step]
    print(path, ascii(value))
)";

// Each of these lines is the word the reader prints first and then the object's keys. Python's
// json module keeps keys in the order of the document, so a key that moved fails the comparison
// just as a missing or added one does.
const std::string document_keys = "document archive entries bytes_to_write format suggestion warnings";
const std::string archive_keys = "archive path path_bytes name name_bytes size count";
const std::string entry_keys =
    "entry number output output_bytes record_name start length past_end kind voc_format decode seconds fits "
    "data_size kept";
const std::string suggestion_keys = "suggestion option runner_up confidence differs";

class JsonListing : public ::testing::Test {
 protected:
  // The tool's document for `args`, read back; the printed lines.
  std::vector<std::string> read_back(const std::vector<std::string>& args,
                                     const std::vector<std::string>& paths) {
    const Outcome run = run_tool(args, dir.path());
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    write_file(dir / "listing.json", run.out);
    // The shell takes the word after its script as $0, here the Python source, and the rest as $@.
    // Python then sees the JSON file as sys.argv[1] and the paths from sys.argv[2] on, with
    // nothing to quote. The shell is there for its exit status: 127 when python3 is not found, and
    // through exec Python's own status otherwise.
    std::vector<std::string> command{"/bin/sh", "-c", "exec python3 -c \"$0\" \"$@\"", reader,
                                     (dir / "listing.json").string()};
    command.insert(command.end(), paths.begin(), paths.end());
    const Outcome python = run_program(command, dir.path());
    // GTEST_SKIP returns only from the function it stands in, so the empty vector tells each test
    // to skip itself before it looks at a line. Where CI is set, the failure added here stands and
    // the later skip does not hide it.
    if (python.exit_status == 127) {
      if (std::getenv("CI") != nullptr) ADD_FAILURE() << "python3 is needed in CI";
      return {};
    }
    EXPECT_EQ(python.exit_status, 0) << python.err << run.out;
    std::vector<std::string> lines;
    // For a last line without a line feed `end` is npos: substr takes what is left, and setting
    // `at` to the size ends the loop.
    for (std::size_t at = 0; at < python.out.size();) {
      const std::size_t end = python.out.find('\n', at);
      lines.push_back(python.out.substr(at, end - at));
      at = end == std::string::npos ? python.out.size() : end + 1;
    }
    return lines;
  }

  TempDir dir;
};

TEST_F(JsonListing, HoldsEveryKeyForEveryKindOfEntry) {
  // The sound block's rate byte is 256 - 1000000 / rate: 256 - 125 = 131 for 8000 Hz. 800 samples
  // of 8 bits then last 0.1 seconds, the value expected below.
  const std::string voc =
      VocWriter().sound(256 - 1000000 / 8000, 0, std::string(800, '\x80')).terminator().bytes();
  const std::string damaged = "Creative Voice File\x1A" + std::string(4, '\xFF');
  dir.write("talk", ArchiveBuilder(4)
                        .add_entry(1, std::string(3000, '\x80'))
                        .add_entry(2, voc)
                        .add_entry(3, damaged)
                        .set_name(1, "GREETING")
                        .bytes());
  // The key lines come first (document, archive, one per entry, suggestion: six here), then one
  // line per path in the order asked for. Comparing the whole vector relies on that order.
  const auto lines =
      read_back({"--json", "talk"}, {"archive.path", "archive.name", "archive.count", "entries.0.record_name",
                                     "entries.1.record_name", "entries.0.kind", "entries.1.kind",
                                     "entries.2.kind", "entries.1.voc_format", "entries.1.decode.writes",
                                     "entries.2.decode.writes", "entries.0.voc_format", "entries.0.decode",
                                     "entries.0.fits", "entries.1.seconds", "warnings", "format"});
  if (lines.empty()) GTEST_SKIP() << "python3 is not installed";
  const std::vector<std::string> expected{
      document_keys,
      archive_keys,
      entry_keys,
      entry_keys,
      entry_keys,
      suggestion_keys,
      // The file as it is on disk, and as the tool names it and its outputs.
      "archive.path 'talk'",
      "archive.name 'TALK'",
      "archive.count 3",
      "entries.0.record_name 'GREETING'",
      "entries.1.record_name None",
      "entries.0.kind 'raw'",
      "entries.1.kind 'voc'",
      "entries.2.kind 'damaged_voc'",
      "entries.1.voc_format {'sample_rate': 8000, 'bits': 8, 'channels': 1, 'codec': 'pcm'}",
      "entries.1.decode.writes 'sound'",
      "entries.2.decode.writes 'stored'",
      "entries.0.voc_format None",
      "entries.0.decode None",
      "entries.0.fits None",
      "entries.1.seconds 0.1",
      "warnings []",
      "format None",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(JsonListing, GivesDurationsAndFitsUnderAnOptionWord) {
  dir.write("talk", ArchiveBuilder(2).add_entry(1, std::string(11025, '\x80')).bytes());
  const auto lines = read_back({"--json", "talk", "/1"}, {"entries.0.seconds", "suggestion.option",
                                                          "suggestion.differs", "bytes_to_write", "format"});
  if (lines.empty()) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(lines.at(2), entry_keys);
  EXPECT_EQ(lines.at(3), suggestion_keys);
  // /1 plays 11025 one-byte samples a second, so this entry lasts exactly one.
  EXPECT_EQ(lines.at(4), "entries.0.seconds 1.0");
  // With the format given nothing is suggested; the keys are still there.
  EXPECT_EQ(lines.at(5), "suggestion.option None");
  EXPECT_EQ(lines.at(6), "suggestion.differs []");
  // The 44 bytes of the WAV header and the sound: 11069.
  EXPECT_EQ(lines.at(7), "bytes_to_write " + std::to_string(44 + 11025));
  EXPECT_EQ(lines.at(8), "format {'option': '/1', 'from': 'given'}");
}

TEST_F(JsonListing, CarriesTheWarnings) {
  // Byte 20 of this text, the blank before "29", is read as the count byte: 32, one more than the
  // number of entries. That makes 31 entries, and the header record with 31 entry records of 32
  // bytes each takes 1024 bytes.
  dir.write("notes.txt", "This is a text file, 29 bytes");
  const auto lines = read_back({"--json", "notes.txt"}, {"archive.size", "warnings"});
  if (lines.empty()) GTEST_SKIP() << "python3 is not installed";
  EXPECT_EQ(
      lines.back(),
      "warnings ['the directory of 31 entries needs 1024 bytes, the file has 29; this may not be a VELM "
      "speech archive']");
}

TEST_F(JsonListing, ShowsNamesThatAreNotUtf8AndTheirExactBytes) {
  VELMEXT_SKIP_ON_WINDOWS("Windows names are Unicode: a name that is not UTF-8 cannot reach the tool");
  // Latin-1 e-acute, a lone continuation byte and ESC in the name.
  const std::string name = "t\xE9lk\x80\x1B";
  dir.write(name, ArchiveBuilder(2).add_entry(1, "x").bytes());
  const auto lines =
      read_back({"--json", name}, {"archive.path", "archive.path_bytes", "archive.name", "archive.name_bytes",
                                   "entries.0.output", "entries.0.output_bytes"});
  if (lines.empty()) GTEST_SKIP() << "python3 is not installed";
  // Only the ASCII letters go to upper case: 74 becomes 54 and 6c 6b become 4c 4b, while e9, 80
  // and 1b stay. The readable form has U+FFFD for each byte that is not UTF-8, so the hex form is
  // what tells two such names apart.
  const std::vector<std::string> expected{
      "archive.path 't\\ufffdlk\\ufffd\\x1b'",           "archive.path_bytes '74e96c6b801b'",
      "archive.name 'T\\ufffdLK\\ufffd\\x1b'",           "archive.name_bytes '54e94c4b801b'",
      "entries.0.output 'T\\ufffdLK\\ufffd\\x1b_1.wav'", "entries.0.output_bytes '54e94c4b801b5f312e776176'",
  };
  EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()), expected);
}

TEST_F(JsonListing, KeepsUtf8NamesAsTheyAre) {
  const std::string name = "t\xC3\xA9lk";  // e-acute in UTF-8
  dir.write(name, ArchiveBuilder(2).add_entry(1, "x").bytes());
  const auto lines = read_back({"--json", name}, {"archive.path", "archive.path_bytes", "archive.name"});
  if (lines.empty()) GTEST_SKIP() << "python3 is not installed";
  // ascii() shows the letter as one escaped character, which says that its two bytes were read as
  // UTF-8. The text is exact as it stands, so path_bytes is None. In the tool's own name for the
  // archive the letter keeps its lower case beside T, L and K.
  EXPECT_EQ(lines.at(lines.size() - 3), "archive.path 't\\xe9lk'");
  EXPECT_EQ(lines.at(lines.size() - 2), "archive.path_bytes None");
  EXPECT_EQ(lines.back(), "archive.name 'T\\xe9LK'");
}

}  // namespace
}  // namespace velmext::testing
