// --list: every entry's facts, read through the file layer and printed in
// place of the run's dialogue. Writes no file and asks nothing.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "analysis/suggestion.hpp"
#include "archive/directory.hpp"
#include "platform/console.hpp"
#include "platform/failure.hpp"
#include "platform/file.hpp"
#include "platform/platform.hpp"
#include "run/archive_lookup.hpp"
#include "run/dos_words.hpp"
#include "run/entry_selection.hpp"
#include "run/listing_rows.hpp"
#include "run/options.hpp"

namespace velmext {

// Entries 1 to the count (those of them in `entries`, if given), read as a
// run visits them. Throws Failure.
Listing read_listing(File& archive, const ArchiveDirectory& directory, const ListingContext& context,
                     const EntrySelection* entries = nullptr);

// What the archive's suggestion names for its entries (those in `entries`,
// if given), as the listing works it out. Throws Failure.
analysis::Suggestion suggest_for_archive(File& archive, const ArchiveDirectory& directory,
                                         const EntrySelection* entries);

// The archive a listing or a preview reads, found, and its listing.
struct OpenedListing {
  FoundArchive found;
  Listing listing;
  int entry_count = 0;  // the archive's, listed or not
};

// Finds the archive the request names and reads its listing (the entries
// --entries chose), `context`'s output stem (kept in `stem`) and archive
// size set; or the exit status with which it was refused, already
// reported: not found, or an entry --entries chose that it lacks.
// `name_on_disk` takes the archive's path as it stands on disk, before
// anything can fail. Throws Failure.
std::variant<OpenedListing, int> open_listing(const RunRequest& request, ListingContext& context,
                                              Platform& platform, std::string& name_on_disk,
                                              std::string& stem);

// "velmext: NAME: REASON" (see failure_reason) on the diagnostic channel,
// NAME the file the failure met, else the archive; status 255.
int report_on_diagnostic_channel(Console& console, const Failure& failure, std::string_view name_on_disk);

// The whole listing of the archive the request names (or, with `archives`,
// of each of those in turn), with LF line ends. Over several archives,
// --list heads each listing with "==> NAME <==" and a blank line between
// them, --json writes one document per line (JSON Lines), an archive that
// fails writes nothing on standard output, and the status is the highest.
// "velmext: NAME: not found" on the diagnostic channel and status 1 when
// there is no such archive, "velmext: NAME: no entry N (the archive has C)"
// and status 1 when --entries chose one it lacks; "velmext: NAME: REASON" (see failure_reason)
// and status 255 when reading it fails.
int list_archives(RunRequest request, std::span<const CommandWords> archives, Platform& platform);

}  // namespace velmext
