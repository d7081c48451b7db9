/*
 * Compares and folds letters of file names: ASCII by arithmetic, other BMP characters through
 * Windows' locale-independent case functions, and whatever cannot be folded stays unchanged.
 */
#include "platform/windows/file_system_case.hpp"

#include <windows.h>

#include "platform/windows/wide_text.hpp"

namespace velmext {

namespace {

char32_t ascii_upper(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

}  // namespace

bool same_letter_in_file_names(char32_t a, char32_t b) {
  if (a == b) return true;
  // One ASCII side settles it without a system call: k and the Kelvin sign U+212A stay different,
  // as ascii_upper changes only a to z.
  if (a < 0x80 || b < 0x80) return ascii_upper(a) == ascii_upper(b);
  // The upper-case table maps single UTF-16 units; a surrogate pair is
  // left as it is.
  if (a > 0xFFFF || b > 0xFFFF) return false;
  const auto left = static_cast<WCHAR>(a);
  const auto right = static_cast<WCHAR>(b);
  return CompareStringOrdinal(&left, 1, &right, 1, TRUE) == CSTR_EQUAL;
}

std::string upper_case_in_file_names(std::string_view utf8) {
  auto wide = to_wide(utf8);
  if (!wide || wide->empty()) return std::string(utf8);
  std::wstring upper(wide->size(), L'\0');
  const int made =
      LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide->c_str(), static_cast<int>(wide->size()),
                    upper.data(), static_cast<int>(upper.size()), nullptr, nullptr, 0);
  // Zero, the call's failure result, also lands here, since upper is not empty.
  if (made != static_cast<int>(upper.size())) return std::string(utf8);
  return to_utf8(upper);
}

}  // namespace velmext
