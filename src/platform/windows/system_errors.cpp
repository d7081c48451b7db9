#include "platform/windows/system_errors.hpp"

#include <windows.h>

#include <deque>
#include <mutex>
#include <string>
#include <utility>

#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32_error_map.hpp"

namespace velmext {

namespace {

// The words of each code asked about, kept whole so that a status can point
// at them; a run meets few codes.
struct KnownText {
  std::uint32_t code;
  std::string text;
};

std::string asked_of_system(std::uint32_t code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) return {};
  std::string text = to_utf8(std::wstring_view(buffer, length));
  LocalFree(buffer);
  // Without the line end and the full stop, as the table words its own.
  while (!text.empty() &&
         (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text;
}

}  // namespace

std::string_view system_error_text(std::uint32_t code) {
  static std::mutex guard;
  static std::deque<KnownText> known;
  const std::lock_guard<std::mutex> held(guard);
  for (const KnownText& entry : known) {
    if (entry.code == code) return entry.text;
  }
  try {
    known.push_back({code, asked_of_system(code)});
  } catch (...) {
    return {};
  }
  return known.back().text;
}

Status system_error(std::uint32_t code, FileOperation operation) {
  return error_from_win32(code, operation, system_error_text);
}

}  // namespace velmext
