#include "platform/windows/file_system_case.hpp"

#include <windows.h>

namespace velmext {

namespace {

char32_t ascii_upper(char32_t c) { return c >= U'a' && c <= U'z' ? c - U'a' + U'A' : c; }

}  // namespace

bool same_letter_in_file_names(char32_t a, char32_t b) {
  if (a == b) return true;
  if (a < 0x80 || b < 0x80) return ascii_upper(a) == ascii_upper(b);
  // The upper-case table maps single UTF-16 units; a surrogate pair is
  // left as it is.
  if (a > 0xFFFF || b > 0xFFFF) return false;
  const auto left = static_cast<WCHAR>(a);
  const auto right = static_cast<WCHAR>(b);
  return CompareStringOrdinal(&left, 1, &right, 1, TRUE) == CSTR_EQUAL;
}

}  // namespace velmext
