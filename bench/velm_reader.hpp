// Reads a whole VELM archive into memory and lists its entries, for the
// benchmark programs (the tool itself reads archives through src/archive).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wave/little_endian.hpp"

namespace velmext::bench {

struct LoadedArchive {
  std::vector<std::byte> bytes;
  std::vector<std::span<const std::byte>> entries;  // records 1 to N-1, clipped to the file
};

inline std::optional<LoadedArchive> load_archive(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  LoadedArchive a;
  a.bytes.resize(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(a.bytes.data()), static_cast<std::streamsize>(a.bytes.size()));
  if (!in) return std::nullopt;
  if (a.bytes.size() < 32) return a;
  auto u24 = [&](std::size_t at) { return std::size_t{little_endian::read_u24(a.bytes, at)}; };
  const std::size_t count = std::to_integer<std::size_t>(a.bytes[20]);
  for (std::size_t k = 1; k < count && 32 * k + 32 <= a.bytes.size(); ++k) {
    const std::size_t start = std::min(u24(32 * k + 16), a.bytes.size());
    const std::size_t length = std::min(u24(32 * k + 20), a.bytes.size() - start);
    a.entries.push_back(std::span<const std::byte>(a.bytes).subspan(start, length));
  }
  return a;
}

}  // namespace velmext::bench
