// A whole run over arbitrary archive bytes, in memory. Every output must be
// the header plus exactly the bytes the copy rule gives, computed
// independently (compared by size and a hash taken as they are written, so
// that large outputs are not held); the archive is never written; nothing stays open; nothing
// but the outputs of the entries is opened. A listing of the same bytes
// (of its Creative Voice Files and a few short raw entries) states the
// entry count and the bytes the run wrote for them. The same with
// --decode: an entry the decoder decodes is the WAV file of its segments,
// every other one as without it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "archive_builder.hpp"
#include "archive_model.hpp"
#include "decode/voc_decoder.hpp"
#include "memory_platform.hpp"
#include "run/tool.hpp"
#include "voc_writer.hpp"

using namespace velmext::testing;

namespace {

// The listings show every Creative Voice File but of the raw entries only
// the first listed_raw_entries, and none longer than listed_raw_bytes
// (through --entries): the format analysis of a raw entry costs many times
// all the other checks of an input, and fuzz_format_scores fuzzes it on its
// own. Every entry's output is still checked in full.
constexpr std::uint32_t listed_raw_bytes = 4096;
constexpr int listed_raw_entries = 2;

// The digest of output k of a run with --decode, under option 1: only the
// part of the entry that lies in the archive is decoded.
OutputDigest decoded_output(const std::string& archive, int k) {
  const std::string entry = model_entry_in_archive(archive, k);
  const velmext::VocSummary summary = velmext::summarize_voc(byte_view(entry));
  if (summary.status != velmext::VocStatus::decoded) return model_output_digest(archive, k, 1, 11025, 8);
  const std::string data = decoded_data(entry, summary);
  if (data.size() != summary.data_size) std::abort();
  return digest_of(expected_wave(summary.format.channels, static_cast<int>(summary.format.rate),
                                 summary.format.bits, data));
}

// The line that ends a listing of `count` entries and `bytes` to write.
std::string total_line(int count, std::uint64_t bytes) {
  return "total: " + std::to_string(count) + (count == 1 ? " entry, " : " entries, ") +
         std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + " to write\n";
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Lists the archive `files` holds (with --decode when asked) and checks the
// listing's total against `sizes`, the outputs' sizes of the run.
void check_listing(MemoryFileSystem& files, const std::string& archive,
                   const std::vector<std::uint64_t>& sizes, bool decode) {
  std::string chosen;
  int shown = 0;
  int raw = 0;
  std::uint64_t bytes = 0;
  const int count = static_cast<int>(sizes.size());
  for (int k = 1; k <= count; ++k) {
    if (!model_is_voice_file(archive, k)) {
      if (raw == listed_raw_entries || model_entry_size(archive, k) > listed_raw_bytes) continue;
      ++raw;
    }
    chosen += (chosen.empty() ? "--entries=" : ",") + std::to_string(k);
    ++shown;
    bytes += sizes[static_cast<std::size_t>(k - 1)];
  }
  if (shown == 0 && count > 0) return;
  std::vector<std::string_view> arguments{"--list"};
  if (decode) arguments.emplace_back("--decode");
  if (shown < count) arguments.emplace_back(chosen);
  arguments.insert(arguments.end(), {"a", "/1"});
  ScriptedConsole console;
  velmext::Platform platform{console, files};
  if (velmext::run_command_line(arguments, platform) != 0) std::abort();
  if (!ends_with(console.output(), total_line(shown, bytes))) std::abort();
}

// A run with --decode on a fresh copy of the archive, checked output by
// output, and its listing's total against what it wrote.
void check_decoded_run(const std::string& archive, int count) {
  std::vector<OutputDigest> expected;
  std::vector<std::uint64_t> sizes;
  std::uint64_t bytes = 0;
  for (int k = 1; k <= count; ++k) {
    expected.push_back(decoded_output(archive, k));
    sizes.push_back(expected.back().size);
    bytes += expected.back().size;
    if (bytes > (1U << 22)) return;  // silence blocks make much from little
  }
  MemoryFileSystem files;
  files.add("A", archive);
  files.keep_output_digests();
  ScriptedConsole console;
  velmext::Platform platform{console, files};
  const std::vector<std::string_view> arguments{"--decode", "a", "/1"};
  if (velmext::run_command_line(arguments, platform) != 0) std::abort();
  if (files.archive_written() || files.open_files() != 0) std::abort();
  for (int k = 1; k <= count; ++k) {
    if (files.digests().at("A_" + std::to_string(k) + ".wav") != expected[static_cast<std::size_t>(k - 1)])
      std::abort();
  }
  check_listing(files, archive, sizes, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string archive(reinterpret_cast<const char*>(data), size);
  const int count = model_entry_count(archive);
  // Keep each input cheap: entry lengths are 24-bit, outputs could reach GiBs.
  std::uint64_t total = 0;
  for (int k = 1; k <= count; ++k) total += model_data_size(archive, k);
  if (total > (1U << 20)) return 0;

  MemoryFileSystem files;
  files.add("A", archive);
  files.keep_output_digests();
  ScriptedConsole console;
  velmext::Platform platform{console, files};
  const std::vector<std::string_view> words{"a", "/1"};
  if (velmext::run_command_line(words, platform) != 0) std::abort();
  if (files.archive_written() || files.open_files() != 0) std::abort();
  if (files.files().at("A") != archive) std::abort();
  const int written = count > 0 ? count : 0;
  if (static_cast<int>(files.outputs_opened().size()) != written) std::abort();
  std::vector<std::uint64_t> sizes;
  for (int k = 1; k <= count; ++k) {
    const std::string name = "A_" + std::to_string(k) + ".wav";
    if (files.outputs_opened()[static_cast<std::size_t>(k - 1)] != name) std::abort();
    const OutputDigest expected = model_output_digest(archive, k, 1, 11025, 8);
    if (files.digests().at(name) != expected) std::abort();
    sizes.push_back(expected.size);
  }
  const std::string summary = " " + std::to_string(written) + " files extracted from A\r\n";
  if (!ends_with(console.output(), summary)) std::abort();

  check_listing(files, archive, sizes, false);
  if (static_cast<int>(files.outputs_opened().size()) != written) std::abort();

  check_decoded_run(archive, written);
  return 0;
}
