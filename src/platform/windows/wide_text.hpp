// The tool's bytes are UTF-8 on Windows: names and words are converted to
// and from the UTF-16 of the Win32 calls at the edge of the layer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmext {

// Nothing when the bytes are not UTF-8.
std::optional<std::wstring> to_wide(std::string_view utf8);

// A unit that pairs with no other becomes U+FFFD.
std::string to_utf8(std::wstring_view wide);

// Text in a code page as UTF-8; bytes that stand for no character there
// become U+FFFD.
std::string code_page_to_utf8(std::string_view text, unsigned code_page);

// UTF-8 as UTF-16 for the console; bytes that are no UTF-8 become U+FFFD.
std::wstring to_wide_replacing(std::string_view utf8);

}  // namespace velmext
