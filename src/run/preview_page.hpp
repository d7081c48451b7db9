// --preview: the archive's listing and its entries' bytes handed to the
// preview page, which is written as an output is, and its path printed.
#pragma once

#include "platform/platform.hpp"
#include "run/options.hpp"

namespace velmext {

// What the page holds when --preview-max does not say.
inline constexpr std::uint32_t default_preview_max_mib = 64;

// Writes the page of the archive the request names and prints its path.
// Statuses as for --list; besides, "velmext: NAME: the entries hold B bytes,
// more than the preview's M MiB; --preview-max=MIB allows more" and status
// 1, with nothing written, when the entries' bytes exceed the limit.
int preview_archive(const RunRequest& request, Platform& platform);

}  // namespace velmext
