/*
 * Supplies the default FileSystem and File operations built on the virtual calls, and a chunked
 * copy between two files that reports which side failed.
 */
#include "platform/file.hpp"

#include <algorithm>

#include "platform/name_matching.hpp"

namespace velmext {

std::string FileSystem::name_key(std::string_view path) { return path_key(path); }

WriteAndCopy File::write_then_copy(std::span<const std::byte> leading, File& source,
                                   std::uint64_t source_offset, std::uint64_t length) {
  // A failure here leaves `copied` at its default of no error, so the caller can tell the two
  // stages apart.
  if (const Status s = write_at(0, leading); s != ErrorKind::none) return {s, {}};
  return {ErrorKind::none, copy_from(source, source_offset, leading.size(), length)};
}

CopyStatus copy_through_buffer(File& source, std::uint64_t source_offset, File& target,
                               std::uint64_t target_offset, std::uint64_t length,
                               std::span<std::byte> buffer) {
  if (buffer.empty() && length > 0)
    return {ErrorKind::none, ErrorKind::device_io_error};  // would never finish
  while (length > 0) {
    // The minimum is taken in 64 bits, so narrowing cannot lose length: 600 KiB through a 256 KiB
    // buffer goes as 256, 256 and 88.
    const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
    const std::span<std::byte> part = buffer.first(chunk);
    if (const Status s = source.read_at(source_offset, part); s != ErrorKind::none)
      return {s, ErrorKind::none};
    // Chunks already written stay in the target.
    if (const Status s = target.write_at(target_offset, part); s != ErrorKind::none)
      return {ErrorKind::none, s};
    source_offset += chunk;
    target_offset += chunk;
    length -= chunk;
  }
  return {};
}

}  // namespace velmext
