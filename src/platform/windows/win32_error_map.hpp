// What a Win32 error code means to the user, by the kind of operation that
// met it. Plain numbers, no system header: the table compiles and is tested
// on every system.
#pragma once

#include <cstdint>

#include "platform/file_operation.hpp"
#include "platform/status.hpp"

namespace velmext {

ErrorKind error_from_win32(std::uint32_t code, FileOperation operation);

}  // namespace velmext
