// What the tool must write for an entry, computed from the archive bytes
// alone and independently of the tool's code: the reference for tests and
// fuzzing.
#pragma once

#include <cstdint>
#include <string>

#include "output_digest.hpp"

namespace velmext::testing {

// The entry count the archive declares: its byte 20 minus one (-1 when the
// archive is shorter).
int model_entry_count(const std::string& archive);

// The bytes of output k: the 44-byte header for the format, then the
// entry's bytes behind the signature of a Creative Voice File, if any, with
// zeros past the archive's end.
std::string model_output(const std::string& archive, int k, int channels, int rate, int bits);

// The digest of model_output(archive, k, ...), made without holding it.
OutputDigest model_output_digest(const std::string& archive, int k, int channels, int rate, int bits);

// The bytes of entry k, zeros past the archive's end.
std::string model_entry(const std::string& archive, int k);

// The bytes of entry k that lie in the archive: what --decode decodes.
std::string model_entry_in_archive(const std::string& archive, int k);

// The sample bytes output k receives.
std::uint32_t model_data_size(const std::string& archive, int k);

// The length entry k's record gives.
std::uint32_t model_entry_size(const std::string& archive, int k);

// Whether entry k begins with a Creative Voice File's signature (read past
// the entry's end too, with zeros past the archive's end).
bool model_is_voice_file(const std::string& archive, int k);

}  // namespace velmext::testing
