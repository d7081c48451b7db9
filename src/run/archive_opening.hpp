// Finding and opening the archive a command line or an answer names, the
// same way for a run and for a listing.
#pragma once

#include <memory>
#include <string_view>

#include "platform/file.hpp"

namespace velmext {

// The archive opened for reading, or nothing when no plain file matches the
// name. Throws Failure.
std::unique_ptr<File> open_archive_if_found(FileSystem& files, std::string_view name);

}  // namespace velmext
