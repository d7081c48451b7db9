// What an errno means to the user, by the kind of operation that met it.
#pragma once

#include <string_view>

#include "platform/file_operation.hpp"
#include "platform/status.hpp"

namespace velmext {

// The kind, with the system's description of the errno as its cause.
Status error_from_errno(int error_number, FileOperation operation);

// The same for a call's outcome, where 0 is success.
inline Status status_from_errno(int error_number, FileOperation operation) {
  return error_number == 0 ? Status{} : error_from_errno(error_number, operation);
}

// The system's own description of an errno ("Permission denied"), as
// strerror gives it in the C locale the tool runs in; kept for the whole
// run, so that a Status can point at it.
std::string_view errno_description(int error_number);

}  // namespace velmext
