// What a Win32 error code means to the user, by the kind of operation that
// met it. Plain numbers, no system header: the table compiles and is tested
// on every system.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/file_operation.hpp"
#include "platform/status.hpp"

namespace velmext {

// Words for a code the table lacks, from elsewhere (the system); static
// text, or empty when there are none.
using UnknownErrorText = std::string_view (*)(std::uint32_t code);

// The kind, with the code's description as its cause; for a code the table
// lacks, the words `unknown` gives, if any.
Status error_from_win32(std::uint32_t code, FileOperation operation, UnknownErrorText unknown = nullptr);

// A fixed English description of the code ("Access is denied"), the same
// whatever language the system speaks; for a code the table lacks, the
// words `unknown` gives, or else "Unexpected system error".
std::string_view win32_error_description(std::uint32_t code, UnknownErrorText unknown = nullptr);

}  // namespace velmext
