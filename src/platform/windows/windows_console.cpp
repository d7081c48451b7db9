#include "platform/windows/windows_console.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <span>

#include "platform/windows/system_errors.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/windows_names.hpp"

namespace velmext {

namespace {

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// Every byte, exactly as given: no C runtime stands between.
DWORD write_all(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), INT_MAX));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_DISK_FULL;
    bytes.remove_prefix(written);
  }
  return ERROR_SUCCESS;
}

// Text at a console through its wide-character calls, whatever its code
// page: the console shows every character the tool's UTF-8 holds.
DWORD write_console(HANDLE handle, std::string_view utf8) {
  const std::wstring wide = to_wide_replacing(utf8);
  std::wstring_view rest = wide;
  while (!rest.empty()) {
    std::size_t units = std::min<std::size_t>(rest.size(), 16 * 1024);
    // A surrogate pair stays in one call.
    if (units < rest.size() && rest[units - 1] >= 0xD800 && rest[units - 1] <= 0xDBFF) --units;
    const auto chunk = static_cast<DWORD>(units);
    DWORD written = 0;
    if (!WriteConsoleW(handle, rest.data(), chunk, &written, nullptr)) return GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    rest.remove_prefix(written);
  }
  return ERROR_SUCCESS;
}

// A piped answer as UTF-8: as it is when it is UTF-8 already, else in the
// code page of the console, or of the system when there is no console.
std::string piped_answer_as_utf8(std::string line) {
  const std::optional<unsigned> code_page = answer_code_page(line, GetConsoleCP(), GetACP());
  return code_page ? code_page_to_utf8(line, *code_page) : line;
}

// A pipe's end reads as FALSE with ERROR_BROKEN_PIPE on Windows and as TRUE
// with no bytes under Wine: both are the end of the input. So is standard
// input that the program was started without.
std::optional<std::size_t> read_some(HANDLE handle, std::span<std::byte> out) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return 0;
  DWORD got = 0;
  const auto size = static_cast<DWORD>(std::min<std::size_t>(out.size(), INT_MAX));
  if (!ReadFile(handle, out.data(), size, &got, nullptr)) {
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
    return std::nullopt;
  }
  return got;
}

ConsoleKeyEvent event_of(const KEY_EVENT_RECORD& key) {
  return {key.bKeyDown != 0, key.wRepeatCount, key.wVirtualKeyCode,
          static_cast<char16_t>(key.uChar.UnicodeChar), key.dwControlKeyState};
}

// Whether two handles of files on disk are one file: by the file's 128-bit
// identity where the system gives it (Windows 8 and later, and Wine, whose
// handles of a Linux file give no file index), else by volume and index.
bool same_disk_file(HANDLE a, HANDLE b) {
  FILE_ID_INFO first_id{};
  FILE_ID_INFO second_id{};
  if (GetFileInformationByHandleEx(a, FileIdInfo, &first_id, sizeof first_id) &&
      GetFileInformationByHandleEx(b, FileIdInfo, &second_id, sizeof second_id)) {
    return first_id.VolumeSerialNumber == second_id.VolumeSerialNumber &&
           std::memcmp(first_id.FileId.Identifier, second_id.FileId.Identifier,
                       sizeof first_id.FileId.Identifier) == 0;
  }
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

// One open file behind both handles: one console, or one file on one
// volume. Pipes have no file identity; two pipe handles are one only when
// they are the same handle.
bool same_file(HANDLE a, HANDLE b) {
  if (a == b) return true;
  if (is_console(a) || is_console(b)) return is_console(a) && is_console(b);
  if (GetFileType(a) != FILE_TYPE_DISK || GetFileType(b) != FILE_TYPE_DISK) return false;
  return same_disk_file(a, b);
}

}  // namespace

WindowsConsole::WindowsConsole()
    : input_(GetStdHandle(STD_INPUT_HANDLE)),
      output_(GetStdHandle(STD_OUTPUT_HANDLE)),
      diagnostic_(GetStdHandle(STD_ERROR_HANDLE)),
      input_console_(is_console(input_)),
      output_console_(is_console(output_)),
      diagnostic_console_(is_console(diagnostic_)),
      diagnostics_join_output_(same_file(output_, diagnostic_)) {}

Status WindowsConsole::clear_screen() {
  if (!output_console_) return ErrorKind::none;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) return ErrorKind::device_io_error;
  const COORD origin{0, 0};
  const auto cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  if (!FillConsoleOutputCharacterW(output_, L' ', cells, origin, &done) ||
      !FillConsoleOutputAttribute(output_, info.wAttributes, cells, origin, &done) ||
      !SetConsoleCursorPosition(output_, origin)) {
    return ErrorKind::device_io_error;
  }
  return ErrorKind::none;
}

Status WindowsConsole::write(std::string_view bytes) {
  DWORD error = ERROR_SUCCESS;
  if (output_console_) {
    // A character cut between two writes is shown once it is whole.
    unfinished_character_.append(bytes);
    const std::size_t whole = complete_utf8_length(unfinished_character_);
    error = write_console(output_, std::string_view(unfinished_character_).substr(0, whole));
    unfinished_character_.erase(0, whole);
  } else {
    error = write_all(output_, bytes);
  }
  return error == ERROR_SUCCESS ? ErrorKind::none : system_error(error, FileOperation::write);
}

void WindowsConsole::write_diagnostic(std::string_view bytes) noexcept {
  try {
    (void)(diagnostic_console_ ? write_console(diagnostic_, bytes) : write_all(diagnostic_, bytes));
  } catch (...) {
    // No memory for the conversion: the bytes as they are.
    (void)write_all(diagnostic_, bytes);
  }
}

Result<LineRead> WindowsConsole::read_line(std::string_view prompt, std::size_t max_length) {
  if (!input_console_) {
    if (const Status s = write(prompt); s != ErrorKind::none) return s;
    return piped_lines_.read([this] { return next_byte(); }, *this, piped_answer_as_utf8);
  }
  if (input_ended_) return ErrorKind::input_past_end_of_file;
  // Raw before the prompt shows, so that no key typed at it is echoed by
  // the console itself.
  const RawConsoleInput raw(input_);
  if (const Status s = write(prompt); s != ErrorKind::none) return s;
  return edit_line(max_length);
}

int WindowsConsole::next_byte() {
  if (position_ == buffered_) {
    const std::optional<std::size_t> got = read_some(input_, buffer_);
    if (!got) return PipedLines::read_error;
    if (*got == 0) return PipedLines::end_of_input;
    buffered_ = *got;
    position_ = 0;
  }
  return static_cast<int>(buffer_[position_++]);
}

Result<LineRead> WindowsConsole::edit_line(std::size_t max_length) {
  LineEditor editor(max_length);
  for (;;) {
    Result<std::optional<Key>> key = next_key();
    if (!key.ok()) return key.error();
    if (!key.value()) continue;
    const EditStep step = editor.apply(*key.value());
    if (!step.echo.empty()) {
      if (const Status s = write(step.echo); s != ErrorKind::none) return s;
    }
    switch (step.outcome) {
      case EditStep::Outcome::editing:
      case EditStep::Outcome::suspended:  // no key stops a Windows program
        break;
      case EditStep::Outcome::ended:
        input_ended_ = true;
        return ErrorKind::input_past_end_of_file;
      case EditStep::Outcome::finished:
      case EditStep::Outcome::interrupted:
        return LineRead{editor.text(), step.outcome == EditStep::Outcome::interrupted};
    }
  }
}

Result<std::optional<Key>> WindowsConsole::next_key() {
  if (pending_keys_.empty()) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &got)) return ErrorKind::device_io_error;
    if (got == 0 || record.EventType != KEY_EVENT) return std::optional<Key>();
    const std::vector<Key> keys = key_mapper_.map(event_of(record.Event.KeyEvent));
    pending_keys_.insert(pending_keys_.end(), keys.begin(), keys.end());
    if (pending_keys_.empty()) return std::optional<Key>();
  }
  const Key key = pending_keys_.front();
  pending_keys_.pop_front();
  return std::optional<Key>(key);
}

Status WindowsConsole::wait_for_key() {
  if (!input_console_) return ErrorKind::none;
  FlushConsoleInputBuffer(input_);
  pending_keys_.clear();
  const RawConsoleInput raw(input_);
  for (;;) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &got)) return ErrorKind::device_io_error;
    if (got == 1 && record.EventType == KEY_EVENT && is_key_press(event_of(record.Event.KeyEvent))) {
      // Its release and whatever else came with it are not left for
      // whatever reads the console next.
      FlushConsoleInputBuffer(input_);
      return ErrorKind::none;
    }
  }
}

}  // namespace velmext
