// Reads a whole VELM archive into memory and lists its entries, for the
// benchmark programs (the tool itself reads archives through src/archive).
// The raw entries' analysed bytes are read as --list reads them: the first
// analysis::analysed_size bytes, zero past the archive's end; Creative
// Voice Files, which state their own format, are marked.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/format_scores.hpp"
#include "archive/directory.hpp"
#include "decode/voc_format.hpp"

namespace velmext::bench {

struct LoadedEntry {
  std::size_t number = 0;  // 1 to the entry count
  std::size_t length = 0;  // as the directory states it
  bool voc = false;        // begins with the Creative Voice File signature
  std::vector<std::byte> analysed;
};

struct LoadedArchive {
  std::vector<std::byte> bytes;
  std::vector<std::span<const std::byte>> entries;  // records 1 to N-1, clipped to the file
  std::vector<LoadedEntry> listed;                  // the same as the listing reads them
};

inline std::optional<LoadedArchive> load_archive(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  LoadedArchive a;
  a.bytes.resize(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(a.bytes.data()), static_cast<std::streamsize>(a.bytes.size()));
  if (!in) return std::nullopt;
  if (a.bytes.size() <= entry_count_offset) return a;
  const std::size_t count = std::to_integer<std::size_t>(a.bytes[entry_count_offset]);
  for (std::size_t k = 1; k < count; ++k) {
    const std::size_t at = directory_start + (k - 1) * directory_record_size;
    if (at + directory_record_size > a.bytes.size()) break;
    DirectoryRecord record;
    std::copy_n(a.bytes.begin() + static_cast<std::ptrdiff_t>(at), directory_record_size,
                record.bytes.begin());
    const ArchiveEntry range = decode_directory_record(record);
    const std::size_t start = std::min<std::size_t>(range.start, a.bytes.size());
    const std::size_t clipped = std::min<std::size_t>(range.end - range.start, a.bytes.size() - start);
    const auto bytes = std::span<const std::byte>(a.bytes).subspan(start, clipped);
    a.entries.push_back(bytes);
    LoadedEntry e;
    e.number = k;
    e.length = range.end - range.start;
    // As a run compares them: the signature's bytes from the entry's start,
    // whatever its length.
    e.voc = starts_with_voc_signature(std::span<const std::byte>(a.bytes).subspan(
        start, std::min(voc_signature_size, a.bytes.size() - start)));
    e.analysed.assign(std::min(e.length, analysis::analysed_size), std::byte{0});
    std::copy_n(bytes.begin(), std::min(bytes.size(), e.analysed.size()), e.analysed.begin());
    a.listed.push_back(std::move(e));
  }
  return a;
}

}  // namespace velmext::bench
