// The places of archive reading and entry extraction that can fail.
#pragma once

#include "platform/failure.hpp"

namespace velmext::sites {

inline constexpr FailSite read_entry_count{0x2100, 0x0010};
inline constexpr FailSite read_record{0x2200, 0x0010};
inline constexpr FailSite open_output{0x2200, 0x0020};
inline constexpr FailSite read_signature{0x2200, 0x0030};
inline constexpr FailSite write_header{0x2200, 0x0040};
inline constexpr FailSite copy_samples{0x2200, 0x0050};
inline constexpr FailSite close_output{0x2200, 0x0060};
// Reading a whole Creative Voice File entry to decode it.
inline constexpr FailSite read_voc_entry{0x2200, 0x0070};
// The console line that announces an output.
inline constexpr FailSite announce_output{0x1000, 0x0020};

}  // namespace velmext::sites
