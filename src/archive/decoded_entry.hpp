// An entry that is a Creative Voice File, written as the sound its blocks
// describe rather than as its stored bytes.
#pragma once

#include <cstddef>
#include <span>

#include "decode/voc_decoder.hpp"
#include "platform/file.hpp"

namespace velmext {

// Writes the header for the summary's format, the decoded data and, behind
// an odd data size, RIFF's pad byte. `summary` is the decoded summary of
// `entry`. Throws Failure.
void write_decoded_entry(File& output, std::span<const std::byte> entry, const VocSummary& summary);

}  // namespace velmext
