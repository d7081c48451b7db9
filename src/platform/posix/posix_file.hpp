// An open file descriptor behind the File interface.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/file.hpp"

namespace velmext {

class PosixFile final : public File {
 public:
  PosixFile(int fd, bool regular) : fd_(fd), regular_(regular) {}
  ~PosixFile() override;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  Status read_at(std::uint64_t offset, std::span<std::byte> out) override;
  Status write_at(std::uint64_t offset, std::span<const std::byte> data) override;
  Status copy_from(File& source, std::uint64_t source_offset, std::uint64_t target_offset,
                   std::uint64_t length) override;
  Status close() override;

 private:
  // Small reads (directory records, signatures) come from one cached block.
  static constexpr std::size_t cache_size = 64 * 1024;
  struct ReadCache {
    std::array<std::byte, cache_size> bytes;
    std::uint64_t offset = 0;
    std::size_t valid = 0;  // bytes of the file held; fewer at its end
    bool loaded = false;
  };

  Status read_direct(std::uint64_t offset, std::span<std::byte> out);
  Status read_cached(std::uint64_t offset, std::span<std::byte> out);
  // How far a kernel-side copy got before the source ended, the kernel
  // declined the pair of files, or an error stopped it.
  struct KernelCopy {
    std::uint64_t copied = 0;
    bool source_ended = false;
    Status status = ErrorKind::none;
  };
  KernelCopy copy_in_kernel(int source_fd, std::uint64_t source_offset, std::uint64_t target_offset,
                            std::uint64_t length);
  Status write_zeros(std::uint64_t offset, std::uint64_t length);

  int fd_;
  bool regular_;
  std::unique_ptr<ReadCache> cache_;
};

}  // namespace velmext
