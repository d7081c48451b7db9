#include "platform/posix/process_setup.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/process_signals.hpp"

namespace velmext {

namespace {

bool is_closed(int fd) { return fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

// Every lower descriptor is open by now, so the lowest free one is `fd`.
bool fill(int fd) {
  const int opened = ::open("/dev/null", O_RDONLY | O_NOCTTY);
  if (opened == fd) return true;
  if (opened < 0) return false;
  const bool moved = dup2(opened, fd) == fd;
  ::close(opened);
  return moved;
}

}  // namespace

bool prepare_process() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (is_closed(fd) && !fill(fd)) return false;
  }
  install_signal_handlers();
  return true;
}

}  // namespace velmext
