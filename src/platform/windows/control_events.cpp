#include "platform/windows/control_events.hpp"

#include <atomic>

namespace velmext {

namespace {

SRWLOCK commit_lock = SRWLOCK_INIT;

std::atomic<HANDLE> restore_input{nullptr};
std::atomic<DWORD> restore_input_mode{0};

BOOL WINAPI on_control_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  // Never released: the process ends with the lock held, so no output
  // takes its name behind the handler's back.
  AcquireSRWLockExclusive(&commit_lock);
  if (const HANDLE input = restore_input.load(); input != nullptr) SetConsoleMode(input, restore_input_mode);
  // Ends at once: no C runtime teardown races the thread that is working.
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

void install_control_handler() { SetConsoleCtrlHandler(on_control_event, TRUE); }

CommitGuard::CommitGuard() { AcquireSRWLockExclusive(&commit_lock); }
CommitGuard::~CommitGuard() { ReleaseSRWLockExclusive(&commit_lock); }

void note_input_mode_to_restore(HANDLE input, DWORD mode) {
  restore_input_mode = mode;
  restore_input = input;
}
void forget_input_mode_to_restore() { restore_input = nullptr; }

}  // namespace velmext
