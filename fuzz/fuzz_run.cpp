// A whole run over arbitrary archive bytes, in memory. Every output must be
// the header plus exactly the bytes the copy rule gives, computed
// independently; the archive is never written; nothing stays open; nothing
// but the outputs of the entries is opened. A listing of the same bytes
// states the entry count and the bytes the run wrote. The same with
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

// Output k of a run with --decode, under option 1: only the part of the
// entry that lies in the archive is decoded.
std::string decoded_output(const std::string& archive, int k) {
  const std::string entry = model_entry_in_archive(archive, k);
  const velmext::VocSummary summary = velmext::summarize_voc(byte_view(entry));
  if (summary.status != velmext::VocStatus::decoded) return model_output(archive, k, 1, 11025, 8);
  const std::string data = decoded_data(entry, summary);
  if (data.size() != summary.data_size) std::abort();
  return expected_wave(summary.format.channels, static_cast<int>(summary.format.rate), summary.format.bits,
                       data);
}

// The line that ends a listing of `count` entries and `bytes` to write.
std::string total_line(int count, std::uint64_t bytes) {
  return "total: " + std::to_string(count) + (count == 1 ? " entry, " : " entries, ") +
         std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes") + " to write\n";
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Runs `arguments` over the archive `files` holds and returns what it printed.
std::string listed(MemoryFileSystem& files, const std::vector<std::string_view>& arguments) {
  ScriptedConsole console;
  velmext::Platform platform{console, files};
  if (velmext::run_command_line(arguments, platform) != 0) std::abort();
  return console.output();
}

// A run with --decode on a fresh copy of the archive, checked output by
// output, and its listing's total against what it wrote.
void check_decoded_run(const std::string& archive, int count) {
  std::vector<std::string> expected;
  std::uint64_t bytes = 0;
  for (int k = 1; k <= count; ++k) {
    expected.push_back(decoded_output(archive, k));
    bytes += expected.back().size();
    if (bytes > (1U << 22)) return;  // silence blocks make much from little
  }
  MemoryFileSystem files;
  files.add("A", archive);
  ScriptedConsole console;
  velmext::Platform platform{console, files};
  const std::vector<std::string_view> arguments{"--decode", "a", "/1"};
  if (velmext::run_command_line(arguments, platform) != 0) std::abort();
  if (files.archive_written() || files.open_files() != 0) std::abort();
  for (int k = 1; k <= count; ++k) {
    if (files.files().at("A_" + std::to_string(k) + ".wav") != expected[static_cast<std::size_t>(k - 1)])
      std::abort();
  }
  if (!ends_with(listed(files, {"--list", "--decode", "a", "/1"}), total_line(count, bytes))) std::abort();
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
  ScriptedConsole console;
  velmext::Platform platform{console, files};
  const std::vector<std::string_view> words{"a", "/1"};
  if (velmext::run_command_line(words, platform) != 0) std::abort();
  if (files.archive_written() || files.open_files() != 0) std::abort();
  if (files.files().at("A") != archive) std::abort();
  const int written = count > 0 ? count : 0;
  if (static_cast<int>(files.outputs_opened().size()) != written) std::abort();
  for (int k = 1; k <= count; ++k) {
    const std::string name = "A_" + std::to_string(k) + ".wav";
    if (files.outputs_opened()[static_cast<std::size_t>(k - 1)] != name) std::abort();
    if (files.files().at(name) != model_output(archive, k, 1, 11025, 8)) std::abort();
  }
  const std::string summary = " " + std::to_string(written) + " files extracted from A\r\n";
  if (!ends_with(console.output(), summary)) std::abort();

  std::uint64_t bytes = 0;
  for (int k = 1; k <= count; ++k) bytes += model_output(archive, k, 1, 11025, 8).size();
  if (!ends_with(listed(files, {"--list", "a", "/1"}), total_line(written, bytes))) std::abort();
  if (static_cast<int>(files.outputs_opened().size()) != written) std::abort();

  check_decoded_run(archive, written);
  return 0;
}
