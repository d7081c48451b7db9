#pragma once

#include <cstdint>

#include "archive/directory.hpp"
#include "run/extraction_run.hpp"

namespace velmext {

// Where an entry's samples begin: behind the 19-byte Creative Voice File
// signature when the entry starts with it.
std::uint32_t data_start_of(const ArchiveEntry& entry, std::span<const std::byte, 19> first_bytes);

// Bytes copied behind the header; none when the signature reaches past the end.
std::uint32_t data_size_of(const ArchiveEntry& entry, std::uint32_t data_start);

// Writes the entry at run.directory_cursor as one .wav file and moves the
// cursor on to the next record. Throws Failure.
void extract_entry(ExtractionRun& run, Platform& platform);

}  // namespace velmext
