// An open file descriptor behind the File interface.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

#include "platform/copy_buffer.hpp"
#include "platform/file.hpp"

namespace velmext {

class PosixFile final : public File {
 public:
  PosixFile(int fd, bool regular, std::shared_ptr<CopyBuffer> copy_buffer = nullptr)
      : fd_(fd), regular_(regular), copy_buffer_(std::move(copy_buffer)) {}
  ~PosixFile() override;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  Status read_at(std::uint64_t offset, std::span<std::byte> out) override;
  Status write_at(std::uint64_t offset, std::span<const std::byte> data) override;
  CopyStatus copy_from(File& source, std::uint64_t source_offset, std::uint64_t target_offset,
                       std::uint64_t length) override;
  Result<std::uint64_t> size() override;
  // With a copy buffer, the leading bytes go out in one write with the
  // first part of the copy.
  WriteAndCopy write_then_copy(std::span<const std::byte> leading, File& source, std::uint64_t source_offset,
                               std::uint64_t length) override;
  Status close() override;
  // Waits until the bytes written are on the disk (fsync).
  Status flush_to_disk();

 private:
  // Small reads come from two cached blocks, one of which tends to hold the
  // directory and the other the entry data, so neither evicts the other.
  static constexpr std::size_t cache_size = 64 * 1024;
  struct CachedBlock {
    std::array<std::byte, cache_size> bytes;
    std::uint64_t offset = 0;
    std::size_t valid = 0;  // bytes of the file held; fewer at its end
    bool loaded = false;
    bool holds(std::uint64_t at, std::size_t size) const {
      return loaded && at >= offset && at + size <= offset + cache_size;
    }
  };
  struct ReadCache {
    std::array<CachedBlock, 2> blocks;
    std::size_t last_used = 0;
    void invalidate() { blocks[0].loaded = blocks[1].loaded = false; }
  };

  Status read_direct(std::uint64_t offset, std::span<std::byte> out);
  Status read_cached(std::uint64_t offset, std::span<std::byte> out);
  Status load_block(ReadCache& cache, std::uint64_t offset, std::size_t size, std::size_t& index);
  int fd_;
  bool regular_;
  std::shared_ptr<CopyBuffer> copy_buffer_;
  std::unique_ptr<ReadCache> cache_;
};

}  // namespace velmext
