// Whole-buffer reads and writes on file descriptors, retried on EINTR and
// continued after short transfers.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace velmext {

// Returns 0 or the errno that stopped the write; ENOSPC when the system
// stores nothing more. `stored`, if given, is set to the bytes stored.
int write_all(int fd, std::span<const std::byte> data);
int pwrite_all(int fd, std::span<const std::byte> data, std::uint64_t offset, std::size_t* stored = nullptr);
// Reads until `out` is full or the end of the file; sets `got` to the bytes
// read. Returns 0 or the errno.
int pread_full(int fd, std::span<std::byte> out, std::uint64_t offset, std::size_t& got);

}  // namespace velmext
