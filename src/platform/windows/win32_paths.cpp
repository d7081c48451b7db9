/*
 * Prepares UTF-8 names for Win32 calls: win32_path converts a name and measures its full path to
 * decide whether it needs the long form, and names_missing_drive asks Windows about the drive
 * letter.
 */
#include "platform/windows/win32_paths.hpp"

#include <windows.h>

#include "platform/windows/wide_text.hpp"
#include "platform/windows/windows_names.hpp"

namespace velmext {

namespace {

std::optional<std::wstring> full_path_of(const std::wstring& path) {
  // With no buffer, the size returned includes the terminating null; the second call's length
  // leaves it out.
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::nullopt;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  // A length not below the buffer size means the path grew between the calls, as when the current
  // directory changes.
  if (length == 0 || length >= needed) return std::nullopt;
  full.resize(length);
  return full;
}

}  // namespace

std::optional<std::wstring> win32_path(std::string_view name) {
  auto wide = to_wide(name);
  if (!wide || wide->empty()) return wide;
  const auto full = full_path_of(*wide);
  // Short enough: the name as given, with the rules Windows applies to it.
  if (!full || full->size() < MAX_PATH) return wide;
  // Already in a prefixed form; a second prefix would spoil it.
  if (full->starts_with(L"\\\\?\\") || full->starts_with(L"\\\\.\\")) return full;
  // A share swaps its two leading backslashes for the prefix: \\server\share becomes
  // \\?\UNC\server\share.
  if (full->starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full->substr(2);
  return L"\\\\?\\" + *full;
}

bool names_missing_drive(std::string_view name) {
  const auto letter = drive_letter_of(name);
  if (!letter) return false;
  const wchar_t root[] = {static_cast<wchar_t>(*letter), L':', L'\\', L'\0'};
  return GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR;
}

}  // namespace velmext
