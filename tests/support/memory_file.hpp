// A File held in memory, for tests of code that reads and writes through
// the File interface.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/file.hpp"

namespace velmext::testing {

// The bytes live in one string that grows on demand; reads and writes here report no error,
// whatever the offset.
class MemoryFile final : public File {
 public:
  explicit MemoryFile(std::string bytes = {}) : bytes_(std::move(bytes)) {}

  Status read_at(std::uint64_t offset, std::span<std::byte> out) override {
    // Zeros first, then the bytes the file holds: 4 bytes read at offset 8 of a 10-byte file are 2
    // bytes and 2 zeros, and the status is still none.
    std::fill(out.begin(), out.end(), std::byte{0});
    if (offset < bytes_.size()) {
      const auto n = std::min<std::size_t>(out.size(), bytes_.size() - static_cast<std::size_t>(offset));
      std::memcpy(out.data(), bytes_.data() + offset, n);
    }
    return ErrorKind::none;
  }
  Status write_at(std::uint64_t offset, std::span<const std::byte> data) override {
    // A write past the end fills the gap with zeros: 4 bytes at offset 6 of a 3-byte file make it
    // 10 long, with bytes 3 to 5 zero.
    if (bytes_.size() < offset + data.size())
      bytes_.resize(static_cast<std::size_t>(offset + data.size()), '\0');
    std::memcpy(bytes_.data() + offset, data.data(), data.size());
    return ErrorKind::none;
  }
  Status copy_from(File& source, std::uint64_t source_offset, std::uint64_t target_offset,
                   std::uint64_t length) override {
    return copy_through_buffer(source, source_offset, *this, target_offset, length);
  }
  Status close() override {
    // Just the flag changes; bytes() can still be read afterwards.
    open_ = false;
    return ErrorKind::none;
  }

  const std::string& bytes() const { return bytes_; }
  bool is_open() const { return open_; }

 private:
  std::string bytes_;
  bool open_ = true;
};

}  // namespace velmext::testing
