// What an errno means to the user, by the kind of operation that met it.
#pragma once

#include "platform/status.hpp"

namespace velmext {

enum class FileOperation { lookup, open, create, read, write, lock, close };

ErrorKind error_from_errno(int error_number, FileOperation operation);

}  // namespace velmext
