// What an errno means to the user, by the kind of operation that met it.
#pragma once

#include "platform/file_operation.hpp"
#include "platform/status.hpp"

namespace velmext {

ErrorKind error_from_errno(int error_number, FileOperation operation);

// The same for a call's outcome, where 0 is success.
inline Status status_from_errno(int error_number, FileOperation operation) {
  return error_number == 0 ? ErrorKind::none : error_from_errno(error_number, operation);
}

}  // namespace velmext
