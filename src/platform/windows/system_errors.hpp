// Win32 errors as the Windows layer reports them: the tool's table, and the
// system's own words for a code the table lacks.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/file_operation.hpp"
#include "platform/status.hpp"

namespace velmext {

// What Windows itself says of the code (FormatMessage), in the language it
// speaks, kept for the rest of the run; empty when it says nothing.
std::string_view system_error_text(std::uint32_t code);

// error_from_win32 with the system's words for a code the table lacks.
Status system_error(std::uint32_t code, FileOperation operation);

}  // namespace velmext
