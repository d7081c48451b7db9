// One page-aligned buffer that a run's outputs are copied through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

namespace velmext {

// The buffer samples are copied through: large enough that a copy costs
// what the bytes cost, not what the system calls cost, and shared by the
// outputs of a run. Each write hands the system bytes that sit at the same
// offset within a page as their place in the file: with the header's 44
// bytes in front, bytes at another offset made the copy into the file half
// as fast. No larger than 256 KiB: Linux gives each write's pages to the
// file as one block of memory as large as the write, and blocks of 512 KiB
// and more, taken from memory the system had given back, made the whole
// copy twice as slow (the kernel preparing them); at 256 KiB a write costs
// the same whatever the state of the page cache.
class CopyBuffer {
 public:
  static constexpr std::size_t size = 256 * 1024;
  static constexpr std::size_t page = 4096;

  CopyBuffer() : storage_(new (std::align_val_t{page}) std::byte[size + page]) {}
  std::span<std::byte> aligned_for(std::uint64_t file_offset) {
    return {storage_.get() + file_offset % page, size};
  }
  // The same, with room in front for the `lead` bytes that go just before
  // `file_offset` in the file; `lead` is at most file_offset % page.
  std::span<std::byte> aligned_for(std::uint64_t file_offset, std::size_t lead) {
    return {storage_.get() + file_offset % page - lead, lead + size};
  }

 private:
  struct AlignedDelete {
    void operator()(std::byte* p) const { ::operator delete[](p, std::align_val_t{page}); }
  };
  std::unique_ptr<std::byte[], AlignedDelete> storage_;
};

}  // namespace velmext
