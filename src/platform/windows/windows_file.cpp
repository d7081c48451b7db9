/*
 * Reads and writes at explicit offsets through a Win32 handle, so no call relies on a file
 * position left by another. Transfers loop until the whole span is done, and system errors come
 * back as a Status tied to the operation that failed. Closing takes one of two routes: a file
 * without a placement just closes its handle, while one with a placement is flushed if asked,
 * unmarked, closed and moved over its target.
 */
#include "platform/windows/windows_file.hpp"

#include <windows.h>

#include <algorithm>
#include <climits>

#include "platform/windows/control_events.hpp"
#include "platform/windows/system_errors.hpp"

namespace velmext {

namespace {

// Keeps each request within a DWORD, so the casts below lose nothing: 2.5 GiB goes out as 1, 1 and
// 0.5 GiB.
constexpr std::size_t largest_transfer = 1U << 30U;

// Splits the offset into two 32-bit halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
OVERLAPPED at_offset(std::uint64_t offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32U);
  return position;
}

Status last_error(FileOperation operation) { return system_error(GetLastError(), operation); }

}  // namespace

bool set_delete_on_close(HANDLE file, bool delete_it) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = delete_it ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

Status WindowsFile::read_at(std::uint64_t offset, std::span<std::byte> out) {
  std::size_t got = 0;
  while (got < out.size()) {
    OVERLAPPED position = at_offset(offset + got);
    const auto chunk = static_cast<DWORD>(std::min(out.size() - got, largest_transfer));
    DWORD n = 0;
    if (!ReadFile(handle_.get(), out.data() + got, chunk, &n, &position)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return last_error(FileOperation::read);
    }
    if (n == 0) break;
    got += n;
  }
  // The end of the file is no error: reading 4 bytes at offset 8 of a 10-byte file gets 2, and the
  // last 2 become zero.
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), std::byte{0});
  return ErrorKind::none;
}

Status WindowsFile::write_at(std::uint64_t offset, std::span<const std::byte> data) {
  while (!data.empty()) {
    OVERLAPPED position = at_offset(offset);
    const auto chunk = static_cast<DWORD>(std::min(data.size(), largest_transfer));
    DWORD n = 0;
    if (!WriteFile(handle_.get(), data.data(), chunk, &n, &position)) return last_error(FileOperation::write);
    if (n == 0) return ErrorKind::disk_full;
    data = data.subspan(n);
    offset += n;
  }
  return ErrorKind::none;
}

CopyStatus WindowsFile::copy_from(File& source, std::uint64_t source_offset, std::uint64_t target_offset,
                                  std::uint64_t length) {
  if (!copy_buffer_) copy_buffer_ = std::make_shared<CopyBuffer>();
  return copy_through_buffer(source, source_offset, *this, target_offset, length,
                             copy_buffer_->aligned_for(target_offset));
}

Result<std::uint64_t> WindowsFile::size() {
  LARGE_INTEGER bytes{};
  if (!GetFileSizeEx(handle_.get(), &bytes)) return last_error(FileOperation::read);
  return static_cast<std::uint64_t>(bytes.QuadPart);
}

Status WindowsFile::close() {
  if (!handle_) return ErrorKind::none;
  // The placement is taken out first and put_in_place() leaves handle_ empty on every path, so a
  // second close() does nothing and reports none.
  if (placement_) return put_in_place(*std::exchange(placement_, std::nullopt));
  if (!CloseHandle(handle_.release())) return last_error(FileOperation::close);
  return ErrorKind::none;
}

// The temporary file loses its hidden attribute and its mark for deletion,
// closes, and takes the output's name, replacing a file of that name.
Status WindowsFile::put_in_place(const Placement& placement) {
  const CommitGuard guard;
  if (placement.sync && !FlushFileBuffers(handle_.get())) {
    // The error is read before reset(), since closing the handle may overwrite it.
    const Status error = last_error(FileOperation::write);
    handle_.reset();
    return error;
  }
  // Times left at zero tell Windows to keep the file's own.
  FILE_BASIC_INFO plain{};
  plain.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(handle_.get(), FileBasicInfo, &plain, sizeof plain) ||
      !set_delete_on_close(handle_.get(), false)) {
    // The deletion mark still stands here, so closing the handle removes the temporary file.
    const Status error = last_error(FileOperation::close);
    handle_.reset();
    return error;
  }
  // The handle was opened without sharing, so it must close before the move can succeed.
  const bool closed = CloseHandle(handle_.release()) != 0;
  const DWORD move_flags = MOVEFILE_REPLACE_EXISTING | (placement.sync ? MOVEFILE_WRITE_THROUGH : 0U);
  if (!closed || !MoveFileExW(placement.temporary.c_str(), placement.target.c_str(), move_flags)) {
    const Status error = last_error(FileOperation::close);
    // With the mark cleared, closing no longer deletes the file; a failed move has to remove it by
    // name.
    DeleteFileW(placement.temporary.c_str());
    return error;
  }
  return ErrorKind::none;
}

}  // namespace velmext
