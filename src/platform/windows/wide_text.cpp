/*
 * Converts between UTF-8, UTF-16 and code pages, each time with one call that measures the result
 * and a second that fills a string of that size. to_wide is the strict way in and reports bad
 * bytes as nothing; the other conversions replace what they cannot read and give an empty string
 * when the call itself fails.
 */
#include "platform/windows/wide_text.hpp"

#include <windows.h>

#include <climits>

namespace velmext {

std::optional<std::wstring> to_wide(std::string_view utf8) {
  // The Win32 call fails on a length of 0, so empty text is answered here as a success.
  if (utf8.empty()) return std::wstring();
  // The Win32 calls take lengths as int; a longer text would be cut or turn negative in the cast.
  if (utf8.size() > INT_MAX) return std::nullopt;
  const int size = static_cast<int>(utf8.size());
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (units <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), units) != units) {
    return std::nullopt;
  }
  return wide;
}

namespace {

// Without MB_ERR_INVALID_CHARS, bad bytes do not fail the call. An empty result can mean empty,
// oversized or unconvertible text.
std::wstring to_wide_in(std::string_view text, UINT code_page) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int size = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), units);
  return wide;
}

}  // namespace

// Goes through UTF-16, as Win32 has no direct conversion between two byte encodings.
std::string code_page_to_utf8(std::string_view text, unsigned code_page) {
  return to_utf8(to_wide_in(text, code_page));
}

std::wstring to_wide_replacing(std::string_view utf8) { return to_wide_in(utf8, CP_UTF8); }

std::string to_utf8(std::wstring_view wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int size = static_cast<int>(wide.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string utf8(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), bytes, nullptr, nullptr);
  return utf8;
}

}  // namespace velmext
