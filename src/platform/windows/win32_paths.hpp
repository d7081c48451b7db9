// The tool's UTF-8 names as Win32 calls take them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmext {

// The name in UTF-16; a name whose full path is too long for the plain
// Win32 form is given in the "\\?\" form. Nothing for bytes that are not
// UTF-8.
std::optional<std::wstring> win32_path(std::string_view name);

// Whether the name begins with a drive letter that names no drive.
bool names_missing_drive(std::string_view name);

}  // namespace velmext
