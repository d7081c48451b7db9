// Names as Windows takes them, worked out on the tool's UTF-8 bytes. Pure:
// compiles and is tested on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmext {

// The longest part of a path Windows file systems hold, in UTF-16 units.
inline constexpr std::size_t max_name_units = 255;

// How many UTF-16 units the UTF-8 text takes; nothing when it is not UTF-8.
std::optional<std::size_t> utf16_length(std::string_view utf8);

// A name Windows refuses before any call is made: one holding a NUL byte,
// bytes that are not UTF-8, or a part longer than Windows file systems hold.
bool windows_refuses_name(std::string_view name);

// The drive letter a name begins with ("Q" for "Q:talk" or "q:\talk").
std::optional<char> drive_letter_of(std::string_view name);

// The hidden file an output named `last` is written into before it takes
// that name: ".LAST.velmext-PID-N.tmp", with LAST cut short (never inside a
// character) when the whole would be longer than a part may be.
std::string windows_temporary_name(std::string_view last, std::uint32_t process_id, std::uint32_t attempt);

}  // namespace velmext
