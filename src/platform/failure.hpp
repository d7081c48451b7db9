// The one way a run stops on a failed file or console operation: a Failure
// thrown where the operation was asked for, caught only at the top of the run.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/status.hpp"

namespace velmext {

// Every place in the tool that can fail. The values are the addresses the
// failure report prints (high half, low half), so they must stay fixed.
enum class FailSite : std::uint32_t {
  clear_screen = 0x1000'0010,
  write_console = 0x1000'0020,
  read_answer = 0x1000'0030,
  wait_for_key = 0x1000'0040,
  find_archive = 0x1100'0010,
  open_archive = 0x1100'0020,
  close_archive = 0x1100'0030,
  read_entry_count = 0x2100'0010,
  read_record = 0x2200'0010,
  open_output = 0x2200'0020,
  read_signature = 0x2200'0030,
  write_header = 0x2200'0040,
  copy_samples = 0x2200'0050,
  close_output = 0x2200'0060,
};

// "HHHH:LLLL", the form the failure report gives a place in.
std::string address_of(FailSite site);

struct Failure {
  ErrorKind error;
  FailSite site;
};

// Turns a failed status into the run-ending Failure.
inline void ensure(Status status, FailSite site) {
  if (status != ErrorKind::none) throw Failure{status, site};
}

template <class T>
T take(Result<T>&& result, FailSite site) {
  ensure(result.error(), site);
  return std::move(result).value();
}

}  // namespace velmext
