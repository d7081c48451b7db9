// An entry that is a Creative Voice File, written as the sound its blocks
// describe rather than as its stored bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/voc_bytes.hpp"
#include "decode/voc_decoder.hpp"
#include "platform/file.hpp"

namespace velmext {

// The memory decoding works in, kept from entry to entry of a run: the
// window an entry's bytes are read through and the chunk its output is
// gathered in. Made anew for each entry, they cost the system calls and
// page faults of growing and shrinking the heap.
struct DecodeBuffers {
  std::vector<std::byte> window;
  std::vector<std::byte> chunk;
};

// Ends the run on a failed copy of an entry's samples from the archive: a
// read at read_samples (a failure about the archive), a write at
// copy_samples (about the output). Throws Failure.
void ensure_copied(const CopyStatus& copied);

// Writes the header for the summary's format, the decoded data and, behind
// an odd data size, RIFF's pad byte. `entry` reads the entry's bytes from
// `archive` at `start`, `summary` is their decoded summary; samples that
// pass unchanged are copied from the archive; the rest is gathered in
// `chunk`. Throws Failure.
void write_decoded_entry(File& output, File& archive, std::uint32_t start, VocBytes& entry,
                         const VocSummary& summary, std::vector<std::byte>& chunk);

}  // namespace velmext
