// The benchmark's scorer (bench/format_scores), which the accuracy figures
// come from, against the tool's own --list: the same entries read the same
// way make the same suggestion, directly and through the inputs it prints
// for fitting; and a model fitted on other inputs is refused.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "archive_builder.hpp"
#include "process.hpp"
#include "synthetic_voice.hpp"
#include "temp_dir.hpp"
#include "voc_writer.hpp"

namespace velmext::testing {
namespace {

const std::string scorer = VELMEXT_SCORER_PATH;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return lines;
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t end = line.find('\t', begin);
    fields.push_back(line.substr(begin, end - begin));
    if (end == std::string::npos) return fields;
    begin = end + 1;
  }
}

// "/6; next: /3; confidence: high" from --list's "suggested:" line.
std::string listed_suggestion(const std::string& archive, const std::filesystem::path& directory) {
  const Outcome run = run_tool({"--list", archive}, directory);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  for (const std::string& line : lines_of(run.out)) {
    if (line.rfind("suggested: ", 0) != 0) continue;
    const std::size_t next = line.find("; next: ");
    return line.substr(11, 2) + line.substr(next);
  }
  ADD_FAILURE() << run.out;
  return {};
}

// The same from the scorer's line for the archive as a whole.
std::string scored_suggestion(const std::string& archive, const std::filesystem::path& directory) {
  const Outcome run = run_program({scorer, archive}, directory);
  EXPECT_EQ(run.exit_status, 0) << run.err;
  const std::string prefix = "# " + archive + " suggested: ";
  for (const std::string& line : lines_of(run.out))
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  ADD_FAILURE() << run.out;
  return {};
}

// The same by way of --inputs and --judge, with every entry in one group.
std::string judged_suggestion(const TempDir& dir, const std::string& archive) {
  const Outcome inputs = run_program({scorer, "--inputs", archive}, dir.path());
  EXPECT_EQ(inputs.exit_status, 0) << inputs.err;
  std::string groups;
  for (const std::string& line : lines_of(inputs.out)) {
    if (line.empty() || line[0] == '#') continue;
    const auto f = fields_of(line);
    groups += "whole\t" + f[0] + "\t" + f[1] + "\n";
  }
  dir.write("inputs.tsv", inputs.out);
  dir.write("groups.tsv", groups);
  const Outcome judged = run_program({scorer, "--judge", "inputs.tsv", "groups.tsv"}, dir.path());
  EXPECT_EQ(judged.exit_status, 0) << judged.err;
  const auto f = fields_of(lines_of(judged.out).at(0));
  EXPECT_EQ(f.size(), 8U) << judged.out;
  if (f.size() < 8) return {};
  return "/" + f[2] + "; next: /" + f[3] + "; confidence: " + f[7];
}

// Voices at 16-bit mono 11025 Hz, one longer than the part of an entry that
// is analysed, one cut short by the archive's end (read as zeros past it),
// a voice in 8-bit mono at 22050 Hz, and a Creative Voice File, which states
// its own format and is left out.
std::string synthetic_archive() {
  std::string entries[3];
  const double seconds[] = {14, 3, 2.5};
  for (unsigned k = 0; k < 3; ++k) {
    Voice voice;
    voice.seconds = seconds[k];
    voice.seed = k + 1;
    voice.pitch_hz = 110 + 60 * k;
    entries[k] = encode_16bit(synthetic_voice(voice, 11025));
  }
  Voice odd;
  odd.seconds = 3;
  odd.seed = 7;
  ArchiveBuilder archive(7);
  archive.add_entry(1, entries[0])
      .add_entry(2, entries[1])
      .add_entry(3, encode_8bit(synthetic_voice(odd, 22050)))
      .add_entry(4, VocWriter().sound(156, 0, std::string(2000, '\x80')).terminator().bytes())
      .add_entry(5, entries[2]);
  const std::uint32_t end = archive.size();
  archive.set_record(6, end - 20000, 60000);
  return archive.bytes();
}

TEST(BenchScorer, SuggestsWhatTheListingSuggests) {
  const TempDir dir;
  write_file(dir / "demo.velm", read_file(VELMEXT_DEMO_ARCHIVE));
  dir.write("talk.vlm", synthetic_archive());
  for (const std::string archive : {"demo.velm", "talk.vlm"}) {
    const std::string listed = listed_suggestion(archive, dir.path());
    EXPECT_EQ(listed.size() > 2 ? listed.substr(0, 1) : "", "/") << archive;
    EXPECT_EQ(scored_suggestion(archive, dir.path()), listed) << archive;
    EXPECT_EQ(judged_suggestion(dir, archive), listed) << archive;
  }
}

// A model file must name the analysis's inputs in the analysis's order.
TEST(BenchScorer, RefusesAModelOfOtherInputs) {
  const TempDir dir;
  dir.write("talk.vlm", synthetic_archive());
  const Outcome header = run_program({scorer, "--inputs", "talk.vlm"}, dir.path());
  ASSERT_EQ(header.exit_status, 0) << header.err;
  auto names = fields_of(lines_of(header.out).at(0));
  ASSERT_GT(names.size(), 4U);
  const std::string hash = names[1];
  names.erase(names.begin(), names.begin() + 2);
  auto model = [&](const std::vector<std::string>& list) {
    std::string text = "inputs " + std::to_string(list.size());
    for (const std::string& n : list) text += " " + n;
    // Margins, spread, least log-odds; two ensembles of no trees; no halves.
    return text + " " + hash + "\n20 1.5 1.5 0.05\n0 0\n0 0\n0\n";
  };
  dir.write("same.model", model(names));
  auto swapped = names;
  std::swap(swapped[0], swapped[1]);
  dir.write("swapped.model", model(swapped));
  auto renamed = names;
  renamed.back() += "_old";
  dir.write("renamed.model", model(renamed));
  EXPECT_EQ(run_program({scorer, "--model", "same.model", "talk.vlm"}, dir.path()).exit_status, 0);
  for (const std::string file : {"swapped.model", "renamed.model"}) {
    const Outcome run = run_program({scorer, "--model", file, "talk.vlm"}, dir.path());
    EXPECT_EQ(run.exit_status, 1) << file;
    EXPECT_NE(run.err.find("differ"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace velmext::testing
