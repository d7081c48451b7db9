// Files on Windows, found and opened as DOS would: the file system itself
// ignores letter case; share modes and locks keep other programs out.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/copy_buffer.hpp"
#include "platform/file.hpp"

namespace velmext {

class WindowsFileSystem final : public FileSystem {
 public:
  Result<bool> exists_matching(std::string_view pattern) override;
  Result<std::unique_ptr<File>> open_archive(std::string_view name) override;
  std::string found_archive_path() const override { return found_ ? found_->on_disk : std::string(); }
  Result<std::unique_ptr<File>> open_input(std::string_view name) override;
  Result<bool> same_file(std::string_view first, std::string_view second) override;
  Result<std::unique_ptr<File>> open_output(std::string_view name) override;
  Status find_or_create_directory(std::string_view path) override;
  std::string path_on_disk(std::string_view path) override;
  std::string entry_on_disk(std::string_view path) override;
  Result<bool> output_exists(std::string_view name) override;
  std::string name_key(std::string_view path) override;
  // As on disk, parts found as the file system finds them.
  std::string output_directory_on_disk(std::string_view path) override { return entry_on_disk(path); }
  void sync_outputs(bool on) override { sync_outputs_ = on; }

  // Which file an open handle is, whatever name it was opened by.
  struct Identity {
    DWORD volume;
    DWORD index_high;
    DWORD index_low;
    friend bool operator==(const Identity&, const Identity&) = default;
  };

 private:
  // The plain file the existence test found for a name without wildcards.
  struct FoundArchive {
    std::string name;                  // as asked for
    std::wstring path;                 // the entry that matched
    std::optional<Identity> identity;  // none where it could not be asked: its opening then tells
    std::string on_disk;               // the entry's path as the disk spells it
  };

  Result<std::wstring> check_replaced_output(const std::wstring& path, std::string_view directory);

  std::shared_ptr<CopyBuffer> copy_buffer_;
  std::optional<Identity> archive_;
  std::optional<FoundArchive> found_;
  bool sync_outputs_ = false;
  std::uint32_t temporary_files_ = 0;
};

}  // namespace velmext
