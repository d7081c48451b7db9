// What the process puts in order before anything else runs.
#pragma once

namespace velmext {

// Fills standard input, output and error when they are closed, so that no
// file the run opens takes their place, and installs the signal handlers.
// A descriptor is filled with /dev/null opened for reading only: input
// reads as ended, and a write to output or error fails as on a closed
// descriptor. False when that cannot be done; the tool must not run then.
bool prepare_process();

}  // namespace velmext
