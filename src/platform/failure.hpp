// The one way a run stops on a failed file or console operation: a Failure
// thrown where the operation was asked for, caught only at the top of the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/status.hpp"

namespace velmext {

// A place in the tool that can fail, printed by the failure report as
// "SSSS:OOOO". Each layer names its own places; their values must stay fixed.
struct FailSite {
  std::uint16_t segment;
  std::uint16_t offset;
  friend constexpr bool operator==(FailSite, FailSite) = default;
};

// "SSSS:OOOO" in capital hexadecimal digits.
std::string address_of(FailSite site);

struct Failure {
  Status error;
  FailSite site;
  // The file the failed operation concerned, as the user is shown it (an
  // archive, an output, a directory, "standard input"); empty when none.
  std::string subject = {};
};

// Turns a failed status into the run-ending Failure.
inline void ensure(Status status, FailSite site) {
  if (status != ErrorKind::none) throw Failure{status, site};
}

// The same, naming the file concerned.
inline void ensure(Status status, FailSite site, std::string_view subject) {
  if (status != ErrorKind::none) throw Failure{status, site, std::string(subject)};
}

template <class T>
T take(Result<T>&& result, FailSite site) {
  ensure(result.error(), site);
  return std::move(result).value();
}

template <class T>
T take(Result<T>&& result, FailSite site, std::string_view subject) {
  ensure(result.error(), site, subject);
  return std::move(result).value();
}

}  // namespace velmext
