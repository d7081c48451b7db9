// An open Win32 file behind the File interface. An output is written into
// a temporary file that is deleted when its handle closes, unless close()
// first puts it in place of the output's name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/copy_buffer.hpp"
#include "platform/file.hpp"
#include "platform/windows/unique_handle.hpp"

namespace velmext {

// Where an output's temporary file goes when it is complete.
struct Placement {
  std::wstring temporary;
  std::wstring target;
  bool sync = false;  // flushed to the disk before it takes the name, and the move written through
};

class WindowsFile final : public File {
 public:
  explicit WindowsFile(UniqueHandle handle, std::shared_ptr<CopyBuffer> copy_buffer = nullptr,
                       std::optional<Placement> placement = std::nullopt)
      : handle_(std::move(handle)), copy_buffer_(std::move(copy_buffer)), placement_(std::move(placement)) {}

  Status read_at(std::uint64_t offset, std::span<std::byte> out) override;
  Status write_at(std::uint64_t offset, std::span<const std::byte> data) override;
  CopyStatus copy_from(File& source, std::uint64_t source_offset, std::uint64_t target_offset,
                       std::uint64_t length) override;
  Result<std::uint64_t> size() override;
  Status close() override;

 private:
  Status put_in_place(const Placement& placement);

  UniqueHandle handle_;
  std::shared_ptr<CopyBuffer> copy_buffer_;
  std::optional<Placement> placement_;
};

// Marks an open file to be deleted when its last handle closes, or clears
// that mark. False on failure, with the reason in GetLastError().
bool set_delete_on_close(HANDLE file, bool delete_it);

}  // namespace velmext
