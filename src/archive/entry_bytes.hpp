// An entry's bytes read from the archive as the decoder asks for them,
// through one window of bounded size, so that decoding an entry of any
// length holds only a little of it at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "archive/directory.hpp"
#include "decode/voc_bytes.hpp"
#include "platform/failure.hpp"
#include "platform/file.hpp"

namespace velmext {

class ArchiveEntryBytes final : public VocBytes {
 public:
  // How much one read takes in at least: the blocks' headers of a stretch
  // of an entry, or the codes behind a chunk of output.
  static constexpr std::size_t window = 64 * 1024;

  // `entry` must lie within the archive; a failed read throws Failure at
  // `site`. The window is `storage` when given, kept from entry to entry
  // (a window made anew for each costs growing and shrinking the heap).
  ArchiveEntryBytes(File& archive, const ArchiveEntry& entry, FailSite site,
                    std::vector<std::byte>* storage = nullptr)
      : archive_(archive),
        start_(entry.start),
        size_(entry.end - entry.start),
        site_(site),
        bytes_(storage != nullptr ? *storage : own_) {}

  std::uint64_t size() const override { return size_; }
  std::span<const std::byte> at(std::uint64_t offset, std::size_t count) override;

 private:
  File& archive_;
  std::uint32_t start_;
  std::uint64_t size_;
  FailSite site_;
  std::vector<std::byte> own_;
  std::vector<std::byte>& bytes_;
  std::uint64_t held_from_ = 0;  // the entry offset of bytes_[0]
  std::size_t held_ = 0;         // bytes of bytes_ read
};

}  // namespace velmext
