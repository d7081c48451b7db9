// Every place in the tool that can fail, as the failure report gives it.
// One table for all layers, so that no two operations come to share an
// address by accident; the values must stay fixed.
#pragma once

#include <array>
#include <cstddef>

#include "platform/failure.hpp"

namespace velmext::sites {

// The run, its dialogue and the console.
inline constexpr FailSite clear_screen{0x1000, 0x0010};
inline constexpr FailSite write_console{0x1000, 0x0020};
inline constexpr FailSite read_answer{0x1000, 0x0030};
inline constexpr FailSite wait_for_key{0x1000, 0x0040};
// Any exception other than a Failure, such as running out of memory.
inline constexpr FailSite unexpected{0x1000, 0x0050};
// The console line that announces an output is a console write like any
// other, and fails at the same place.
inline constexpr FailSite announce_output = write_console;

// Finding and opening the archive and the output directory.
inline constexpr FailSite find_archive{0x1100, 0x0010};
inline constexpr FailSite open_archive{0x1100, 0x0020};
inline constexpr FailSite close_archive{0x1100, 0x0030};
inline constexpr FailSite output_directory{0x1100, 0x0040};
// The archive's size, which tells whether its directory fits in it.
inline constexpr FailSite archive_size{0x1100, 0x0050};

// The listing.
inline constexpr FailSite list_archive_size{0x1200, 0x0010};
inline constexpr FailSite list_entry_count{0x1200, 0x0020};
inline constexpr FailSite list_record{0x1200, 0x0030};
inline constexpr FailSite list_entry_head{0x1200, 0x0040};

// Reading the archive's directory and extracting its entries.
inline constexpr FailSite read_entry_count{0x2100, 0x0010};
inline constexpr FailSite read_record{0x2200, 0x0010};
inline constexpr FailSite open_output{0x2200, 0x0020};
inline constexpr FailSite read_signature{0x2200, 0x0030};
inline constexpr FailSite write_header{0x2200, 0x0040};
inline constexpr FailSite copy_samples{0x2200, 0x0050};
inline constexpr FailSite close_output{0x2200, 0x0060};
// Reading a Creative Voice File entry's blocks to decode them.
inline constexpr FailSite read_voc_entry{0x2200, 0x0070};
// Looking for an output that --no-clobber keeps.
inline constexpr FailSite find_output{0x2200, 0x0090};
// Reading the archive's samples while they are copied to an output.
inline constexpr FailSite read_samples{0x2200, 0x0080};
// With --sync, flushing the directories the outputs took their names in.
inline constexpr FailSite flush_directories{0x2200, 0x00A0};

// Packing files into an archive: reading them, writing the archive.
inline constexpr FailSite read_pack_input{0x2300, 0x0010};
inline constexpr FailSite open_packed_archive{0x2300, 0x0020};
inline constexpr FailSite write_archive{0x2300, 0x0030};
inline constexpr FailSite copy_archive_entry{0x2300, 0x0040};
inline constexpr FailSite close_packed_archive{0x2300, 0x0050};
// Reading an entry's file while it is copied into the archive.
inline constexpr FailSite read_archive_entry{0x2300, 0x0060};

// Every distinct site once (one per line); a new site goes here too.
// clang-format off
inline constexpr std::array all{
    clear_screen,
    write_console,
    read_answer,
    wait_for_key,
    unexpected,
    find_archive,
    open_archive,
    close_archive,
    output_directory,
    archive_size,
    list_archive_size,
    list_entry_count,
    list_record,
    list_entry_head,
    read_entry_count,
    read_record,
    open_output,
    read_signature,
    write_header,
    copy_samples,
    close_output,
    read_voc_entry,
    find_output,
    read_samples,
    flush_directories,
    read_pack_input,
    open_packed_archive,
    write_archive,
    copy_archive_entry,
    close_packed_archive,
    read_archive_entry,
};
// clang-format on

constexpr bool all_distinct() {
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (std::size_t j = i + 1; j < all.size(); ++j) {
      if (all[i] == all[j]) return false;
    }
  }
  return true;
}
static_assert(all_distinct(), "two failure sites share an address");

}  // namespace velmext::sites
