#include "platform/posix/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/name_matching.hpp"
#include "platform/posix/errno_map.hpp"
#include "platform/posix/process_signals.hpp"

namespace velmext {

namespace {

// Names left by an earlier process of the same number (killed outright)
// are stepped over; this many in a row means something else is wrong.
constexpr int max_name_attempts = 100;

// Makes a rename in `directory_part` ("" or ending in "/") last through a
// power cut. A file system that cannot flush a directory (EINVAL) keeps
// its names by other means.
Status flush_directory_to_disk(std::string_view directory_part) {
  const std::string directory = directory_part.empty() ? std::string(".") : std::string(directory_part);
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return error_from_errno(errno, FileOperation::close);
  const int result = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (result != 0 && error != EINVAL) return error_from_errno(error, FileOperation::write);
  return ErrorKind::none;
}

// The bits that the process's umask takes from a new file's rights, read
// once: the tool has one thread, and nothing in it changes the umask.
mode_t process_umask() {
  static const mode_t mask = [] {
    const mode_t current = ::umask(0);
    ::umask(current);
    return current;
  }();
  return mask;
}

}  // namespace

std::string temporary_name(std::string_view final_path, long process_id, unsigned serial) {
  const PathParts parts = split_path(final_path);
  const std::string suffix = ".velmext-" + std::to_string(process_id) + "-" + std::to_string(serial) + ".tmp";
  const std::size_t room = NAME_MAX - 1 - suffix.size();
  std::string name(parts.directory);
  name += '.';
  name.append(parts.last.substr(0, room));
  name += suffix;
  return name;
}

Status PlacedNames::flush() {
  Status first = ErrorKind::none;
  for (const std::string& directory : directories_) {
    const Status s = flush_directory_to_disk(directory);
    if (first == ErrorKind::none) first = s;
  }
  directories_.clear();
  return first;
}

PosixOutputFile::PosixOutputFile(std::string final_path, std::shared_ptr<CopyBuffer> copy_buffer,
                                 std::shared_ptr<PlacedNames> synced)
    : final_path_(std::move(final_path)), copy_buffer_(std::move(copy_buffer)), synced_(std::move(synced)) {}

PosixOutputFile::~PosixOutputFile() {
  if (temporary_ && !placed_) {
    (void)temporary_->close();
    ::unlink(temporary_path_.c_str());
    forget_temporary_file();
  }
  release_held();
}

Status PosixOutputFile::open_temporary() {
  static const long process_id = static_cast<long>(getpid());
  static unsigned serial = 0;
  for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
    temporary_path_ = temporary_name(final_path_, process_id, ++serial);
    // Noted before it exists, so that no moment is left in which a signal
    // would leave it behind.
    if (!note_temporary_file(temporary_path_)) return ErrorKind::bad_file_name;
    // Made no more open than the file it replaces, even for a moment; the
    // umask, which may close it further, is then undone for those bits.
    const int fd = ::open(temporary_path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          replaced_mode_.value_or(0666));
    if (fd >= 0) {
      temporary_.emplace(fd, true, copy_buffer_);
      if (replaced_mode_ && (*replaced_mode_ & process_umask()) != 0 && fchmod(fd, *replaced_mode_) != 0) {
        return error_from_errno(errno, FileOperation::create);
      }
      return ErrorKind::none;
    }
    const int error = errno;
    forget_temporary_file();
    if (error != EEXIST) return error_from_errno(error, FileOperation::create);
  }
  return ErrorKind::too_many_files;
}

Result<std::uint64_t> PosixOutputFile::size() { return temporary_->size(); }

Status PosixOutputFile::read_at(std::uint64_t offset, std::span<std::byte> out) {
  return temporary_->read_at(offset, out);
}

Status PosixOutputFile::write_at(std::uint64_t offset, std::span<const std::byte> data) {
  return temporary_->write_at(offset, data);
}

CopyStatus PosixOutputFile::copy_from(File& source, std::uint64_t source_offset, std::uint64_t target_offset,
                                      std::uint64_t length) {
  return temporary_->copy_from(source, source_offset, target_offset, length);
}

WriteAndCopy PosixOutputFile::write_then_copy(std::span<const std::byte> leading, File& source,
                                              std::uint64_t source_offset, std::uint64_t length) {
  return temporary_->write_then_copy(leading, source, source_offset, length);
}

Status PosixOutputFile::close() {
  if (placed_ || failure_ != ErrorKind::none) return failure_;
  failure_ = place();
  return failure_;
}

Status PosixOutputFile::place() {
  if (synced_) {
    if (const Status s = temporary_->flush_to_disk(); s != ErrorKind::none) return s;
  }
  if (const Status s = temporary_->close(); s != ErrorKind::none) return s;
  if (::rename(temporary_path_.c_str(), final_path_.c_str()) != 0) {
    return error_from_errno(errno, FileOperation::close);
  }
  placed_ = true;
  forget_temporary_file();
  release_held();
  if (synced_) synced_->note(split_path(final_path_).directory);
  return ErrorKind::none;
}

void PosixOutputFile::release_held() {
  if (held_fd_ >= 0) ::close(held_fd_);
  held_fd_ = -1;
}

}  // namespace velmext
