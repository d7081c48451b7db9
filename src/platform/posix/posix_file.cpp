/*
 * Serves reads and writes at given offsets on one descriptor, which the object owns and closes.
 * Reads of a regular file up to 4096 bytes go through two cached blocks, made at the first such
 * read; larger ones, and those of other files, go straight to the descriptor. Both paths fill what
 * lies past the end of the file with zeros and still report success. Writes and copies first mark
 * the blocks unloaded, so that a later read can't return old bytes.
 */
#include "platform/posix/posix_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/posix/errno_map.hpp"
#include "platform/posix/fd_io.hpp"

namespace velmext {

namespace {

constexpr std::size_t largest_cached_read = 4096;

}  // namespace

// An error from this close is lost; a caller that needs it calls close() first, which leaves fd_
// at -1 and nothing to do here.
PosixFile::~PosixFile() {
  if (fd_ >= 0) ::close(fd_);
}

Status PosixFile::read_at(std::uint64_t offset, std::span<std::byte> out) {
  if (out.size() <= largest_cached_read && regular_) return read_cached(offset, out);
  return read_direct(offset, out);
}

Status PosixFile::read_direct(std::uint64_t offset, std::span<std::byte> out) {
  std::size_t got = 0;
  const int error = pread_full(fd_, out, offset, got);
  if (error != 0) return status_from_errno(error, FileOperation::read);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), std::byte{0});
  return ErrorKind::none;
}

Status PosixFile::read_cached(std::uint64_t offset, std::span<std::byte> out) {
  if (out.empty()) return ErrorKind::none;  // an empty span may have no storage at all
  if (!cache_) cache_ = std::make_unique<ReadCache>();
  std::size_t index = 0;
  if (const Status s = load_block(*cache_, offset, out.size(), index); s != ErrorKind::none) return s;
  const CachedBlock& block = cache_->blocks[index];
  const auto start = static_cast<std::size_t>(offset - block.offset);
  // With 100 valid bytes, a read of 20 from start 90 copies 10 and zeroes 10; a start at or past
  // the valid bytes copies none.
  const std::size_t held = start < block.valid ? std::min(out.size(), block.valid - start) : 0;
  std::memcpy(out.data(), block.bytes.data() + start, held);
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(held), out.end(), std::byte{0});
  return ErrorKind::none;
}

// The cached block that holds the range, loading it into the block used
// least recently when neither does.
Status PosixFile::load_block(ReadCache& cache, std::uint64_t offset, std::size_t size, std::size_t& index) {
  for (std::size_t i = 0; i < cache.blocks.size(); ++i) {
    // The match goes by the block's full span, not its valid bytes, so a block cut short by the
    // end of the file also answers reads beyond that end.
    if (cache.blocks[i].holds(offset, size)) {
      cache.last_used = index = i;
      return ErrorKind::none;
    }
  }
  const std::size_t victim = 1 - cache.last_used;
  CachedBlock& block = cache.blocks[victim];
  // Rounding down moves the start back by at most 4095 bytes, so a request of up to 4096 fits the
  // 64 KiB block. Offset 10000 loads from 8192 and is found at 1808.
  block.offset = offset - offset % largest_cached_read;
  // Unloaded until the read succeeds: a failed one may have overwritten part of the old bytes.
  block.loaded = false;
  std::size_t got = 0;
  if (const int error = pread_full(fd_, block.bytes, block.offset, got); error != 0) {
    return status_from_errno(error, FileOperation::read);
  }
  block.valid = got;
  block.loaded = true;
  cache.last_used = index = victim;
  return ErrorKind::none;
}

Status PosixFile::write_at(std::uint64_t offset, std::span<const std::byte> data) {
  if (cache_) cache_->invalidate();
  return status_from_errno(pwrite_all(fd_, data, offset), FileOperation::write);
}

CopyStatus PosixFile::copy_from(File& source, std::uint64_t source_offset, std::uint64_t target_offset,
                                std::uint64_t length) {
  if (cache_) cache_->invalidate();
  // Kept for later copies by this file when the constructor was given none.
  if (!copy_buffer_) copy_buffer_ = std::make_shared<CopyBuffer>();
  return copy_through_buffer(source, source_offset, *this, target_offset, length,
                             copy_buffer_->aligned_for(target_offset));
}

Result<std::uint64_t> PosixFile::size() {
  struct stat info {};
  if (fstat(fd_, &info) != 0) return error_from_errno(errno, FileOperation::read);
  return static_cast<std::uint64_t>(info.st_size);
}

WriteAndCopy PosixFile::write_then_copy(std::span<const std::byte> leading, File& source,
                                        std::uint64_t source_offset, std::uint64_t length) {
  if (!copy_buffer_ || length == 0 || leading.size() >= CopyBuffer::page) {
    return File::write_then_copy(leading, source, source_offset, length);
  }
  if (cache_) cache_->invalidate();
  // A buffer's worth of the copy with the leading bytes in front: each byte
  // at the place within a page that it has in the file, and the writes
  // behind it as those of copy_from.
  const std::span<std::byte> buffer = copy_buffer_->aligned_for(leading.size(), leading.size());
  const auto first = static_cast<std::size_t>(std::min<std::uint64_t>(length, CopyBuffer::size));
  if (const Status s = source.read_at(source_offset, buffer.subspan(leading.size(), first));
      s != ErrorKind::none) {
    return {ErrorKind::none, {s, ErrorKind::none}};
  }
  std::memcpy(buffer.data(), leading.data(), leading.size());
  std::size_t stored = 0;
  if (const int error = pwrite_all(fd_, buffer.first(leading.size() + first), 0, &stored); error != 0) {
    const Status s = status_from_errno(error, FileOperation::write);
    // The bytes stored tell whose failure it is: with 44 leading bytes, an error after 40 belongs
    // to them, one after 44 or more to the copy.
    return stored < leading.size() ? WriteAndCopy{s, {}}
                                   : WriteAndCopy{ErrorKind::none, {ErrorKind::none, s}};
  }
  // The rest follows directly behind what was just written; both offsets move on by `first`, the
  // target's also by the leading bytes.
  return {ErrorKind::none, copy_from(source, source_offset + first, leading.size() + first, length - first)};
}

Status PosixFile::flush_to_disk() {
  for (;;) {
    if (::fsync(fd_) == 0) return ErrorKind::none;
    if (errno != EINTR) return status_from_errno(errno, FileOperation::write);
  }
}

Status PosixFile::close() {
  if (fd_ < 0) return ErrorKind::none;
  const int result = ::close(fd_);
  // Cleared whatever the result, so that neither a second close() nor the destructor closes a
  // number that may by then belong to another file.
  fd_ = -1;
  // Linux releases the descriptor even when close reports EINTR.
  if (result != 0 && errno != EINTR) return status_from_errno(errno, FileOperation::close);
  return ErrorKind::none;
}

}  // namespace velmext
