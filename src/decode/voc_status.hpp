// Whether a Creative Voice File entry can be written decoded, and if not why.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmext {

enum class VocStatus : std::uint8_t {
  decoded,            // the sound is known: format, size and segments
  damaged_header,     // no signature, no 0x1A behind it, or a first block outside the entry
  no_sound,           // no block states a format
  unsupported_codec,  // a sound block names a codec that is not decoded here
  bad_format,         // a sound block with no channels, a rate of 0, a sample width its codec
                      // does not have, a stereo mode other than 0 or 1, or a byte rate past 32 bits
  too_long,           // the sound would not fit the 32-bit sizes of a WAV file
};

// A few words for listings: "decoded", "damaged header", ...
std::string_view voc_status_name(VocStatus status);

}  // namespace velmext
