// Files on a POSIX system, found and opened as DOS would: letter case does
// not tell names apart, advisory locks keep other programs out.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/copy_buffer.hpp"
#include "platform/file.hpp"
#include "platform/posix/directory_listing.hpp"
#include "platform/posix/output_file.hpp"

namespace velmext {

class PosixFileSystem final : public FileSystem {
 public:
  Result<bool> exists_matching(std::string_view pattern) override;
  Result<std::unique_ptr<File>> open_archive(std::string_view name) override;
  std::string found_archive_path() const override { return found_ ? found_->path : std::string(); }
  Result<std::unique_ptr<File>> open_input(std::string_view name) override;
  Result<bool> same_file(std::string_view first, std::string_view second) override;
  Result<std::unique_ptr<File>> open_output(std::string_view name) override;
  Status find_or_create_directory(std::string_view path) override;
  std::string path_on_disk(std::string_view path) override;
  std::string entry_on_disk(std::string_view path) override;
  Result<bool> output_exists(std::string_view name) override;
  std::string output_directory_on_disk(std::string_view path) override;
  void sync_outputs(bool on) override { sync_outputs_ = on; }
  Status flush_directories() override { return placed_names_->flush(); }

 private:
  struct Identity {
    dev_t device;
    ino_t inode;
    friend bool operator==(const Identity&, const Identity&) = default;
  };
  // The plain file the existence test found for a name without wildcards.
  struct FoundArchive {
    std::string name;           // as asked for
    std::string path;           // the entry that matched
    bool through_link = false;  // a symbolic link to a plain file, to be followed
    Identity identity{};
  };

  // The first plain file that `name` (no wildcards) names, exactly or
  // ignoring case; nothing when none does.
  Result<std::optional<FoundArchive>> find_plain_file(std::string_view name);

  // What stands at an output's name, checked before anything is written: a
  // symbolic link is replaced, never followed; a regular file must be
  // writable and not locked, and is held locked until it is replaced;
  // anything else is left alone.
  Status check_existing_output(const ResolvedPath& target, PosixOutputFile& output);
  bool is_archive(const struct stat& info) const;

  // The output directory `path` as the run takes it, part by part (see
  // output_directory_on_disk); with `create`, its missing parts made. The
  // status of the first part that cannot be taken or made.
  struct TakenDirectory {
    std::string path;
    Status status = ErrorKind::none;
  };
  TakenDirectory take_output_directory(std::string_view path, bool create);
  // One part in `parent` ("" or ending in "/"): `entry` is set to the name
  // taken.
  Status take_directory_part(const std::string& parent, std::string_view part, bool create,
                             std::string& entry);

  DirectoryListings listings_;
  std::shared_ptr<CopyBuffer> copy_buffer_;
  std::optional<Identity> archive_;
  std::optional<FoundArchive> found_;
  bool sync_outputs_ = false;
  std::shared_ptr<PlacedNames> placed_names_ = std::make_shared<PlacedNames>();
};

// A name the host refuses outright: one holding a NUL byte, or a component
// or whole path longer than the host allows.
bool host_refuses_name(std::string_view name);

}  // namespace velmext
