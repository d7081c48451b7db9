// An output file written beside its name and put in place whole.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "platform/copy_buffer.hpp"
#include "platform/file.hpp"
#include "platform/posix/posix_file.hpp"

namespace velmext {

// The directories that synced outputs were renamed into, each flushed once
// when the run asks: a rename is flushed with its directory, and one flush
// of the directory after its last rename keeps every name that went before.
class PlacedNames {
 public:
  // `directory_part` is "" or ends in "/".
  void note(std::string_view directory_part) { directories_.emplace(directory_part); }
  // Flushes each noted directory and forgets it; the first failure, after
  // trying the rest.
  Status flush();

 private:
  std::set<std::string, std::less<>> directories_;
};

// The bytes go into a new temporary file in the output's directory; a
// successful close() renames it onto the output's name, so that the name
// holds either what it held before or the complete new file, never part of
// one. Dropped without that, the temporary file is removed. While it
// exists, a signal that ends the process removes it as well. With `synced`,
// close() flushes the file to the disk before the rename and notes its
// directory there, to be flushed after it, so that the new name survives a
// power cut too.
class PosixOutputFile final : public File {
 public:
  PosixOutputFile(std::string final_path, std::shared_ptr<CopyBuffer> copy_buffer,
                  std::shared_ptr<PlacedNames> synced = nullptr);
  ~PosixOutputFile() override;
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  // Keeps `fd`, the file being replaced, with its lock, until the new file
  // is in place or given up: no other program takes the name meanwhile.
  // The new file takes its permission bits, `mode`, where given.
  void hold_replaced(int fd, std::optional<mode_t> mode) {
    held_fd_ = fd;
    replaced_mode_ = mode;
  }
  // Creates the temporary file, exclusively, with the permission bits of
  // the file it replaces, or else those any new file gets (0666 less the
  // umask).
  Status open_temporary();

  Status read_at(std::uint64_t offset, std::span<std::byte> out) override;
  Status write_at(std::uint64_t offset, std::span<const std::byte> data) override;
  CopyStatus copy_from(File& source, std::uint64_t source_offset, std::uint64_t target_offset,
                       std::uint64_t length) override;
  WriteAndCopy write_then_copy(std::span<const std::byte> leading, File& source, std::uint64_t source_offset,
                               std::uint64_t length) override;
  Result<std::uint64_t> size() override;
  Status close() override;

 private:
  void release_held();
  // Puts the temporary file in place, and with synced_ its bytes on the disk.
  Status place();

  std::string final_path_;
  std::shared_ptr<CopyBuffer> copy_buffer_;
  std::string temporary_path_;
  std::optional<PosixFile> temporary_;
  std::shared_ptr<PlacedNames> synced_;
  int held_fd_ = -1;
  std::optional<mode_t> replaced_mode_;
  bool placed_ = false;
  Status failure_ = ErrorKind::none;  // of a close that did not put the file in place
};

// ".NAME.velmext-PID-N.tmp" beside `final_path`: hidden, so that no search
// for an archive finds it, and ending in ".tmp", so that no output name
// (they all end in ".wav") can be the same. NAME is cut short where the
// whole would not fit in one name.
std::string temporary_name(std::string_view final_path, long process_id, unsigned serial);

}  // namespace velmext
