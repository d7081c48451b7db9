/*
 * Serves ranges of an entry from one window, reading the archive when a range is not wholly held;
 * a returned span lasts until the next such read.
 */
#include "archive/entry_bytes.hpp"

#include <algorithm>

namespace velmext {

std::span<const std::byte> ArchiveEntryBytes::at(std::uint64_t offset, std::size_t count) {
  if (offset < held_from_ || offset + count > held_from_ + held_) {
    // Clipped at the entry's end, so the caller must keep offset + count within size().
    const auto size =
        static_cast<std::size_t>(std::min<std::uint64_t>(std::max(count, window), size_ - offset));
    if (bytes_.size() < size) bytes_.resize(size);
    // Nothing counts as held while the read may throw, since it may have overwritten part of the
    // window.
    held_ = 0;
    ensure(archive_.read_at(start_ + offset, std::span(bytes_).first(size)), site_);
    held_from_ = offset;
    held_ = size;
  }
  return std::span<const std::byte>(bytes_).subspan(static_cast<std::size_t>(offset - held_from_), count);
}

}  // namespace velmext
