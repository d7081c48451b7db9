// One directory entry of the archive written out as one .wav file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "archive/decoded_entry.hpp"
#include "archive/directory.hpp"
#include "decode/voc_format.hpp"
#include "platform/file.hpp"
#include "wave/sample_format.hpp"

namespace velmext {

// What every entry of a run is extracted from.
struct EntrySource {
  File& archive;
  OptionCode option_code;  // the format every header of a raw entry states
  bool decode = false;     // Creative Voice File entries become the sound they hold
  // Decoding reads no byte past it: zeros there would decode to sound.
  std::uint64_t archive_size = 0;
  DecodeBuffers* buffers = nullptr;  // kept for the run; without them, each entry has its own
};

// The part of `entry` that lies inside an archive of `archive_size` bytes.
ArchiveEntry entry_within(const ArchiveEntry& entry, std::uint64_t archive_size);

// Where an entry's samples begin: behind the Creative Voice File
// signature when the entry starts with it.
std::uint32_t data_start_of(const ArchiveEntry& entry,
                            std::span<const std::byte, voc_signature_size> first_bytes);

// Bytes copied behind the header; none when the signature reaches past the end.
std::uint32_t data_size_of(const ArchiveEntry& entry, std::uint32_t data_start);

// Whether --decode writes the entry as the sound it holds: a Creative
// Voice File whose blocks decode, so that its output needs no format.
// Throws Failure, left for the caller to name.
bool decodes_as_sound(File& archive, const ArchiveEntry& entry, std::uint64_t archive_size);

// Writes `entry` as the .wav file `output_name`, opened through `files`.
// Throws Failure, naming the output when the failure met it; a failure
// reading the archive is left for the caller to name.
void extract_entry(const EntrySource& source, const ArchiveEntry& entry, std::string_view output_name,
                   FileSystem& files);

}  // namespace velmext
