// --pack: a new archive written from files, or, with --list or --json, the
// archive that would be written shown instead.
#pragma once

#include "platform/platform.hpp"
#include "run/options.hpp"

namespace velmext {

// Checks everything before it writes anything: every refusal ("velmext:
// NAME: WHAT") has status 1 and leaves every file as it was; a build
// without the resampler refuses --convert with status 2; a failed file
// operation reports once, status 255.
int pack_archive(const RunRequest& request, Platform& platform);

}  // namespace velmext
