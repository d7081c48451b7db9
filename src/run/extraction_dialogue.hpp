// The extraction dialogue: one whole run of the tool over an archive, from
// the banner to the exit status.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/file.hpp"
#include "platform/platform.hpp"
#include "run/options.hpp"

namespace velmext {

// The run a command line asks for: asks what the words leave out, writes
// every entry (or those chosen) and reports a failure once.
int extract_archive(RunRequest request, Platform& platform);

// The run over several archives named on the command line (with the format
// given): each done in turn as a run of its own would do it, one banner in
// front; a failure in one is reported and the next one still done. The
// highest of their exit statuses.
int extract_archives(RunRequest request, std::span<const CommandWords> archives, Platform& platform);

}  // namespace velmext
