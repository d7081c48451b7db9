// A whole run over arbitrary archive bytes, in memory. Every output must be
// the header plus exactly the bytes the copy rule gives, computed
// independently; the archive is never written; nothing stays open; nothing
// but the outputs of the entries is opened. A listing of the same bytes
// states the entry count and the bytes the run wrote.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "archive_model.hpp"
#include "memory_platform.hpp"
#include "run/command_entry.hpp"
#include "run/run_extraction.hpp"

using namespace velmext::testing;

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
  if (velmext::run_extraction("a /1", platform) != 0) std::abort();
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
  const std::string& out = console.output();
  if (out.size() < summary.size() || out.compare(out.size() - summary.size(), summary.size(), summary) != 0) {
    std::abort();
  }

  std::uint64_t bytes = 0;
  for (int k = 1; k <= count; ++k) bytes += model_output(archive, k, 1, 11025, 8).size();
  ScriptedConsole list_console;
  velmext::Platform list_platform{list_console, files};
  const std::vector<std::string_view> list_arguments{"--list", "a", "/1"};
  if (velmext::run_command_line(list_arguments, list_platform) != 0) std::abort();
  const std::string total_line = "total: " + std::to_string(written) +
                                 (written == 1 ? " entry, " : " entries, ") + std::to_string(bytes) +
                                 (bytes == 1 ? " byte" : " bytes") + " to write\n";
  const std::string& listed = list_console.output();
  if (listed.size() < total_line.size() ||
      listed.compare(listed.size() - total_line.size(), total_line.size(), total_line) != 0) {
    std::abort();
  }
  if (static_cast<int>(files.outputs_opened().size()) != written) std::abort();
  return 0;
}
