// What the console's control events do to a run: Ctrl+C outside a prompt,
// Ctrl+Break, the console window closed, logoff and shutdown. The console
// is given back in the modes it was found in, an output being written is
// left out (its temporary file goes with its handle), and the process ends
// with the status Windows gives a program ended by Ctrl+C.
#pragma once

#include <windows.h>

namespace velmext {

void install_control_handler();

// Held while an output takes its name, so that an event finds the output
// either in place or not begun.
class CommitGuard {
 public:
  CommitGuard();
  ~CommitGuard();
  CommitGuard(const CommitGuard&) = delete;
  CommitGuard& operator=(const CommitGuard&) = delete;
};

// Console settings the handler puts back while they are changed.
void note_input_mode_to_restore(HANDLE input, DWORD mode);
void forget_input_mode_to_restore();

}  // namespace velmext
