// Finding, opening and checking an archive, the same way for a run and for a
// listing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file.hpp"

namespace velmext {

// Finds and opens the archive a command line or an answer names: nothing
// when no plain file matches the name, or when the one found is no longer
// at its name. Throws Failure.
std::unique_ptr<File> open_archive_if_found(FileSystem& files, std::string_view name);

// The archive's name as a run and a listing show it: the directory parts of
// the name it was looked up by, as they are on disk, and the file's own
// name as the tool forms it.
std::string archive_name_on_disk(FileSystem& files, std::string_view looked_up, std::string_view formed);

// "the directory of N entries needs B bytes, the file has S; this may not be
// a VELM speech archive" when the records the count announces do not fit in
// the file: for the listing and for a run.
std::optional<std::string> directory_overrun(int entry_count, std::uint64_t archive_size);

}  // namespace velmext
