/*
 * Repeats write, pwrite or pread until the whole buffer is transferred, moving on by what each
 * call reports. Errors come back as return values, and an empty buffer gives 0 without a system
 * call.
 */
#include "platform/posix/fd_io.hpp"

#include <unistd.h>

#include <cerrno>

namespace velmext {

int write_all(int fd, std::span<const std::byte> data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // No progress on a non-empty request would otherwise loop forever.
    if (n == 0) return ENOSPC;
    data = data.subspan(static_cast<std::size_t>(n));
  }
  return 0;
}

int pwrite_all(int fd, std::span<const std::byte> data, std::uint64_t offset, std::size_t* stored) {
  std::size_t done = 0;
  int error = 0;
  while (done < data.size()) {
    const ssize_t n = ::pwrite(fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n == 0 ? ENOSPC : errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // Set on failure too: if 4 of 10 bytes went out before an error, `stored` is 4.
  if (stored != nullptr) *stored = done;
  return error;
}

int pread_full(int fd, std::span<std::byte> out, std::uint64_t offset, std::size_t& got) {
  got = 0;
  while (got < out.size()) {
    const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // The end of the file is no error, so a caller must compare `got` with the size it asked for.
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace velmext
