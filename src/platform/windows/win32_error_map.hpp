// What a Win32 error code means to the user, by the kind of operation that
// met it. Plain numbers, no system header: the table compiles and is tested
// on every system.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/file_operation.hpp"
#include "platform/status.hpp"

namespace velmext {

// The kind, with the code's description as its cause.
Status error_from_win32(std::uint32_t code, FileOperation operation);

// A fixed English description of the code ("Access is denied"), the same
// whatever language the system speaks.
std::string_view win32_error_description(std::uint32_t code);

}  // namespace velmext
