// --list: every entry's facts, read through the file layer and printed in
// place of the run's dialogue. Writes no file and asks nothing.
#pragma once

#include <span>

#include "analysis/suggestion.hpp"
#include "archive/directory.hpp"
#include "platform/file.hpp"
#include "platform/platform.hpp"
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
