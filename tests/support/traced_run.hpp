// Runs the built tool traced, stopping it at a chosen system call to change
// the file system under it at that very moment: a race made certain.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "process.hpp"

namespace velmext::testing {

// A system call the tool is about to make.
struct SyscallEntry {
  pid_t pid;
  long number;
  std::array<std::uint64_t, 6> args;
  // The NUL-ended string at `address` in the tool's memory.
  std::string string_at(std::uint64_t address) const;
};

struct TracedOutcome {
  bool traced = false;   // false when this system does not let a test trace a process
  bool stopped = false;  // the call waited for came
  Outcome outcome;       // its standard output and error, and how it ended
};

// Runs the tool with `args` in `directory`, its standard input empty; at the
// first system call that `stop_at` picks, before the call is made, runs
// `meanwhile`, then lets the tool go on untraced to its end.
TracedOutcome run_traced(const std::vector<std::string>& args, const std::filesystem::path& directory,
                         const std::function<bool(const SyscallEntry&)>& stop_at,
                         const std::function<void()>& meanwhile);

// Whether `entry` opens the file `path` (as the tool names it).
bool opens(const SyscallEntry& entry, const std::string& path);

}  // namespace velmext::testing
