// Names as Windows takes them, worked out on the tool's UTF-8 bytes. Pure:
// compiles and is tested on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velmext {

// The longest part of a path Windows file systems hold, in UTF-16 units.
inline constexpr std::size_t max_name_units = 255;

// How many UTF-16 units the UTF-8 text takes; nothing when it is not UTF-8.
std::optional<std::size_t> utf16_length(std::string_view utf8);

// A name Windows refuses before any call is made: one holding a NUL byte,
// a colon past a drive letter (it would name a stream of a file), bytes
// that are not UTF-8, or a part longer than Windows file systems hold.
bool windows_refuses_name(std::string_view name);

// Whether a UTF-8 text is well formed; the answers piped to the tool in
// another code page are not (their letters beyond ASCII).
bool is_utf8(std::string_view text);

// Whether Windows can open a directory entry by its own name: not one that
// ends in a dot or blank (a Linux tool can make them), as Windows would
// open another name.
bool opens_by_own_name(std::string_view name);

// Whether Windows takes the name, in any letter case, as a device of its
// own (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9) rather than as a file
// of that name in a directory.
bool is_dos_device_name(std::string_view name);

// Whether two characters are the same letter to the file system; Windows
// compares the UTF-16 unit of each through its own upper-case table.
using SameLetter = std::function<bool(char32_t, char32_t)>;

// Whether `name` matches `pattern` ("*" any run of characters, "?" exactly
// one), both UTF-8, comparing characters (not bytes) with `same`; an empty
// pattern matches every name.
bool windows_name_matches(std::string_view pattern, std::string_view name, const SameLetter& same);

// The code page a piped answer is read in: none when the bytes are UTF-8
// (or the code page is UTF-8 itself), otherwise the console's input code
// page, or the ANSI code page when there is no console (console_input 0).
inline constexpr unsigned utf8_code_page = 65001;
std::optional<unsigned> answer_code_page(std::string_view answer, unsigned console_input, unsigned ansi);

// How many of `bytes` end with no UTF-8 sequence cut short: a tail that
// begins a sequence the next bytes may finish is left out.
std::size_t complete_utf8_length(std::string_view bytes);

// The drive letter a name begins with ("Q" for "Q:talk" or "q:\talk").
std::optional<char> drive_letter_of(std::string_view name);

// The hidden file an output named `last` is written into before it takes
// that name: ".LAST.velmext-PID-N.tmp", with LAST cut short (never inside a
// character) when the whole would be longer than a part may be.
std::string windows_temporary_name(std::string_view last, std::uint32_t process_id, std::uint32_t attempt);

}  // namespace velmext
