// The places of the run, its dialogue and the listing that can fail.
#pragma once

#include "platform/failure.hpp"

namespace velmext::sites {

inline constexpr FailSite clear_screen{0x1000, 0x0010};
inline constexpr FailSite write_console{0x1000, 0x0020};
inline constexpr FailSite read_answer{0x1000, 0x0030};
inline constexpr FailSite wait_for_key{0x1000, 0x0040};
// Any exception other than a Failure, such as running out of memory.
inline constexpr FailSite unexpected{0x1000, 0x0050};
inline constexpr FailSite find_archive{0x1100, 0x0010};
inline constexpr FailSite open_archive{0x1100, 0x0020};
inline constexpr FailSite close_archive{0x1100, 0x0030};
inline constexpr FailSite output_directory{0x1100, 0x0040};
// The archive's size, which tells whether its directory fits in it.
inline constexpr FailSite archive_size{0x1100, 0x0050};
inline constexpr FailSite list_archive_size{0x1200, 0x0010};
inline constexpr FailSite list_entry_count{0x1200, 0x0020};
inline constexpr FailSite list_record{0x1200, 0x0030};
inline constexpr FailSite list_entry_head{0x1200, 0x0040};

}  // namespace velmext::sites
