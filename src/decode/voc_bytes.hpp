// The bytes of a Creative Voice File entry as the decoder reads them: a few
// at a time, where it needs them, so that an entry of any size is decoded in
// bounded memory. Where they come from is the caller's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace velmext {

class VocBytes {
 public:
  virtual ~VocBytes() = default;

  // The entry's size: the decoder reads nothing at or past it.
  virtual std::uint64_t size() const = 0;
  // The `count` bytes from `offset`, which lie within size(). The view stays
  // valid until the next call.
  virtual std::span<const std::byte> at(std::uint64_t offset, std::size_t count) = 0;
};

// An entry held whole in memory.
class VocSpan final : public VocBytes {
 public:
  explicit VocSpan(std::span<const std::byte> entry) : entry_(entry) {}
  std::uint64_t size() const override { return entry_.size(); }
  std::span<const std::byte> at(std::uint64_t offset, std::size_t count) override {
    return entry_.subspan(static_cast<std::size_t>(offset), count);
  }

 private:
  std::span<const std::byte> entry_;
};

}  // namespace velmext
