// Builds VELM speech archives byte by byte for the tests, the fuzzers, the
// demo generator and the benchmark, damaged ones too, placing entries with
// the tool's own archive writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmext::testing {

class ArchiveBuilder {
 public:
  // An archive whose entry count byte is `count_byte`, with room for its
  // directory (count_byte - 1 records).
  explicit ArchiveBuilder(int count_byte);

  // Appends `data` at the end and points record k (from 1) at it.
  ArchiveBuilder& add_entry(int k, std::string_view data);
  // Points record k at any range, inside the archive or not.
  ArchiveBuilder& set_record(int k, std::uint32_t start, std::uint32_t length);
  // Names record k (from 1): the first 16 bytes of `name`.
  ArchiveBuilder& set_name(int k, std::string_view name);
  // The archive's title: the first 20 bytes of `title`, at its start.
  ArchiveBuilder& set_title(std::string_view title);
  ArchiveBuilder& append(std::string_view data);
  ArchiveBuilder& poke(std::size_t offset, unsigned char byte);
  // Overwrites the bytes at `offset` with `data`, growing the archive if needed.
  ArchiveBuilder& write_at(std::size_t offset, std::string_view data);

  std::uint32_t size() const { return static_cast<std::uint32_t>(bytes_.size()); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A little-endian 16-bit field.
std::uint16_t u16_at(std::string_view bytes, std::size_t offset);

// The 44-byte header for a data size, built independently of the tool:
// format tag 1 and the row's fields.
std::string expected_header(int channels, int rate, int bits, std::uint32_t data_size);

// A whole WAV file of `data`: that header, the data and, behind an odd
// size, RIFF's pad byte, which the RIFF size counts and the data size does
// not.
std::string expected_wave(int channels, int rate, int bits, std::string_view data);

// The same for menu option 1 to 7, from the menu's own words.
std::string expected_header_for_option(int option, std::uint32_t data_size);

// Deterministic bytes that are unlikely to repeat by accident.
std::string pattern_bytes(std::size_t size, unsigned seed = 1);

}  // namespace velmext::testing
