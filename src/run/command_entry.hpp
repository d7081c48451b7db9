// The tool from its arguments to its exit status: the options decide
// between help, version and a run over an archive. The declaration of
// run_command_line stands with the platform interfaces, whose entry points
// call it.
#pragma once

#include "platform/tool_entry.hpp"
