// Files and the file system as the extraction sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/status.hpp"

namespace velmext {

class File;

// What a copy met, telling the side that failed: a read of its source or a
// write of its target (at most one of them).
struct CopyStatus {
  Status read = ErrorKind::none;
  Status written = ErrorKind::none;
  friend bool operator==(const CopyStatus&, const CopyStatus&) = default;
};

// What write_then_copy met: a failure while the leading bytes were being
// stored, or one in the copy behind them.
struct WriteAndCopy {
  Status written = ErrorKind::none;
  CopyStatus copied;
};

class File {
 public:
  virtual ~File() = default;  // closes without a check; close() reports

  // Fills `out` from `offset`; whatever lies past the end reads as zero.
  virtual Status read_at(std::uint64_t offset, std::span<std::byte> out) = 0;
  // Stores all of `data` at `offset`, extending the file as needed.
  virtual Status write_at(std::uint64_t offset, std::span<const std::byte> data) = 0;
  // Writes `length` bytes of `source` from `source_offset` at `target_offset`,
  // with zero bytes for the part that lies past the source's end.
  virtual CopyStatus copy_from(File& source, std::uint64_t source_offset, std::uint64_t target_offset,
                               std::uint64_t length) = 0;
  // The number of bytes the file holds.
  virtual Result<std::uint64_t> size() = 0;
  // Stores `leading` at offset 0, then copies `length` bytes of `source`
  // from `source_offset` right behind it; stops at the first failure. Does
  // what write_at and then copy_from do; a file may do it in fewer system
  // calls.
  virtual WriteAndCopy write_then_copy(std::span<const std::byte> leading, File& source,
                                       std::uint64_t source_offset, std::uint64_t length);
  // Closing a closed file does nothing.
  virtual Status close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Whether a plain file matches `pattern` ("*" and "?" wild in its last
  // part). A name without wildcards is looked up exactly as given first,
  // then ignoring letter case (the first such plain file in byte order);
  // other kinds of entry under a matching name are passed over.
  virtual Result<bool> exists_matching(std::string_view pattern) = 0;
  // The archive, for reading only: the very file that the latest
  // exists_matching of the same name found (looked up anew without one).
  // Nothing (a null pointer) when that file is no longer what stands at its
  // name, as if it had not been found.
  virtual Result<std::unique_ptr<File>> open_archive(std::string_view name) = 0;
  // The path of the plain file that the latest exists_matching found for a
  // name without wildcards, the one open_archive opens, as it stands on
  // disk: the directory it was found in, spelt as the disk spells it, and
  // the file's own name. Empty when it found none.
  virtual std::string found_archive_path() const = 0;
  // A file to read that is not the run's archive, found and opened as the
  // archive is: an output may take its name later on.
  virtual Result<std::unique_ptr<File>> open_input(std::string_view name) { return open_archive(name); }
  // Whether the two names stand for one file now, the way each would be
  // found (letter case ignored, links followed, hard links alike); false
  // when either names nothing. A file system that cannot tell compares the
  // names.
  virtual Result<bool> same_file(std::string_view first, std::string_view second) { return first == second; }
  // An output file. Its bytes go into a new temporary file beside `name`;
  // a successful close() puts that file in place of `name` at once. A file
  // dropped without a successful close() leaves `name` as it was and removes
  // the temporary file. A file that it replaces, when it belongs to the user
  // running the tool, passes its permission bits on to it.
  virtual Result<std::unique_ptr<File>> open_output(std::string_view name) = 0;
  // From now on, close() of an output first flushes its bytes to the disk
  // and then puts it in place; flush_directories() then makes the names
  // last, so that after a power cut each name holds the complete new file.
  // Without it the system writes them back when it likes.
  virtual void sync_outputs(bool on) = 0;
  // Flushes, once each, the directories that outputs were put in place in
  // with sync_outputs on since the last call. A run calls it after the last
  // output it writes, and on its way out after a failure.
  virtual Status flush_directories() { return ErrorKind::none; }
  // The directory `path`, found as output_directory_on_disk finds it, and
  // created with its missing parents; a link there that another user owns
  // or leads to is refused. A part that is not a directory is a
  // path_file_access_error; an empty path is the current directory.
  virtual Status find_or_create_directory(std::string_view path) = 0;
  // `path` as the disk spells it, for showing to the user: each directory
  // part that is there, found ignoring case like other names, as it stands
  // on disk; parts that are not there, and the last part (the file's own
  // name as the tool forms it), as given. Asks nothing that can fail the run.
  virtual std::string path_on_disk(std::string_view path) = 0;
  // The same with the last part too as the disk spells it: the entry that
  // an output of that name replaces, or that stands in its way, for naming
  // it where a script would open it. Asks nothing that can fail the run.
  virtual std::string entry_on_disk(std::string_view path) = 0;
  // What two spellings of one path share, as this system's lookup compares
  // names: path_key, letters beyond ASCII too where the system ignores
  // their case. Asks nothing of the disk.
  virtual std::string name_key(std::string_view path);
  // Whether anything stands where open_output(name) would put its file,
  // found ignoring case as open_output finds it: what --no-clobber keeps.
  virtual Result<bool> output_exists(std::string_view name) = 0;
  // The output directory `path` as the run takes it, spelt as on disk, so
  // that no other user can steer the outputs: each part as typed where it
  // is there; where it is not, one of another spelling (the first in byte
  // order) that belongs to the user running the tool or to root; a link
  // only where it and what it leads to belong to them. Otherwise the part
  // stays as typed, to be made. Asks nothing that can fail the run.
  virtual std::string output_directory_on_disk(std::string_view path) = 0;
};

// Copies through `buffer`, a buffer's worth per read and write.
CopyStatus copy_through_buffer(File& source, std::uint64_t source_offset, File& target,
                               std::uint64_t target_offset, std::uint64_t length,
                               std::span<std::byte> buffer);

}  // namespace velmext
