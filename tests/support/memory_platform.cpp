/*
 * Replaces the console with a queue of answers and a transcript, and the disk with a map from
 * names to bytes. An archive handle works directly on the string in the map, while an output
 * handle gathers its bytes, or just their digest, and hands them over when closed. Handles update
 * counters and records in the file system that opened them, so it must outlive them. The lookup of
 * a found archive's path depends on the pattern last passed to exists_matching.
 */
#include "memory_platform.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/name_matching.hpp"

namespace velmext::testing {

// As from a pipe: a line comes back whole, however long; only a terminal
// keeps to the length limit.
Result<LineRead> ScriptedConsole::read_line(std::string_view prompt, std::size_t /*max_length*/) {
  // The prompt is recorded even when no answer is left, so the transcript shows which question met
  // the end of input.
  output_.append(prompt);
  if (answers_.empty()) return ErrorKind::input_past_end_of_file;
  std::string line = std::move(answers_.front());
  answers_.pop_front();
  // The answer is echoed with a line break, so the transcript reads like a terminal session.
  output_.append(line).append(line_break);
  return LineRead{std::move(line), false};
}

// An archive is read in place; an output is written aside and put in place
// by a successful close, as the FileSystem interface promises.
class MemoryFileSystem::MemoryFileHandle final : public File {
 public:
  // Refers to the string inside the map. Adding other files leaves that reference valid, since map
  // nodes do not move; erasing this one would not.
  MemoryFileHandle(MemoryFileSystem& owner, std::string& archive)
      : owner_(owner), bytes_(archive), read_only_(true) {
    ++owner_.open_files_;
  }
  // Here bytes_ refers to the handle's own written_, so reads see what was written so far while
  // the map still holds the earlier file. The digest mode is fixed at opening.
  MemoryFileHandle(MemoryFileSystem& owner, std::string_view output_name)
      : owner_(owner),
        output_name_(output_name),
        bytes_(written_),
        read_only_(false),
        digest_only_(owner.keep_digests_) {
    ++owner_.open_files_;
  }
  // A copy would refer to the other handle's buffer and lower the open file count a second time.
  MemoryFileHandle(const MemoryFileHandle&) = delete;
  MemoryFileHandle& operator=(const MemoryFileHandle&) = delete;

  Status read_at(std::uint64_t offset, std::span<std::byte> out) override {
    // Clearing first makes a read past the end succeed with zeros: eight bytes at offset 6 of a
    // ten-byte file give four bytes and four zeros.
    std::fill(out.begin(), out.end(), std::byte{0});
    if (offset < bytes_.size()) {
      const auto n = std::min<std::size_t>(out.size(), bytes_.size() - static_cast<std::size_t>(offset));
      std::memcpy(out.data(), bytes_.data() + offset, n);
    }
    return ErrorKind::none;
  }
  Status write_at(std::uint64_t offset, std::span<const std::byte> data) override {
    if (read_only_) {
      // Remembers the attempt even if the caller ignores the error, so a test can still find it.
      owner_.archive_written_ = true;
      return ErrorKind::path_file_access_error;
    }
    if (digest_only_) {
      // A digest can only take bytes in sequence, so each write must begin where the last one
      // ended. One write elsewhere clears the flag for good.
      in_order_ = in_order_ && offset == digest_.size();
      digest_.add({reinterpret_cast<const char*>(data.data()), data.size()});
      return ErrorKind::none;
    }
    // Grows only when needed and fills a gap with zeros; a write inside the present size keeps the
    // bytes behind it.
    if (bytes_.size() < offset + data.size())
      bytes_.resize(static_cast<std::size_t>(offset + data.size()), '\0');
    std::memcpy(bytes_.data() + offset, data.data(), data.size());
    return ErrorKind::none;
  }
  CopyStatus copy_from(File& source, std::uint64_t source_offset, std::uint64_t target_offset,
                       std::uint64_t length) override {
    std::array<std::byte, 4096> buffer{};
    return copy_through_buffer(source, source_offset, *this, target_offset, length, buffer);
  }
  Result<std::uint64_t> size() override {
    // In digest mode the buffer stays empty, so the size comes from the bytes digested.
    return digest_only_ ? digest_.size() : static_cast<std::uint64_t>(bytes_.size());
  }
  Status close() override {
    // Only the first close counts; a second one neither lowers the open file count again nor
    // stores an emptied buffer.
    if (open_) {
      --owner_.open_files_;
      if (digest_only_ && in_order_)
        owner_.digests_[output_name_] = digest_.digest();
      else if (!read_only_)
        owner_.files_[output_name_] = std::move(written_);
    }
    open_ = false;
    return ErrorKind::none;
  }
  ~MemoryFileHandle() override {
    if (open_) --owner_.open_files_;  // dropped: an output is discarded
  }

 private:
  MemoryFileSystem& owner_;
  std::string output_name_;
  std::string written_;
  std::string& bytes_;
  bool read_only_;
  bool digest_only_ = false;
  RunningDigest digest_;
  bool in_order_ = true;
  bool open_ = true;
};

Result<bool> MemoryFileSystem::exists_matching(std::string_view pattern) {
  // Kept for found_archive_path, which has to be called after this.
  looked_for_ = pattern;
  const PathParts parts = split_path(pattern);
  return std::any_of(files_.begin(), files_.end(), [&](const auto& file) {
    const PathParts name = split_path(file.first);
    // Wildcards apply to the last part alone; the directory must be equal, letter case included.
    return name.directory == parts.directory && wildcard_match(parts.last, name.last);
  });
}

Result<std::unique_ptr<File>> MemoryFileSystem::open_archive(std::string_view name) {
  if (name.empty()) return ErrorKind::bad_file_name_or_number;
  // Wildcards are refused before the lookup, so they give a bad file name and not a missing path.
  if (split_path(name).last.find_first_of("*?") != std::string_view::npos) return ErrorKind::bad_file_name;
  const auto found = archive_named(name);
  if (found == files_.end()) return ErrorKind::path_not_found;
  // The lookup yields a const iterator, and indexing by its key gives the writable reference the
  // handle needs. The key exists, so nothing is inserted.
  return std::unique_ptr<File>(std::make_unique<MemoryFileHandle>(*this, files_[found->first]));
}

std::map<std::string, std::string>::const_iterator MemoryFileSystem::archive_named(
    std::string_view name) const {
  // Exactly the name, else the first in byte order that matches ignoring case.
  const auto found = files_.find(std::string(name));
  if (found != files_.end()) return found;
  // With "Talk" and "talk" both held, "TALK" finds "Talk", because capitals sort first.
  return std::find_if(files_.begin(), files_.end(),
                      [&](const auto& file) { return equal_ignoring_case(file.first, name); });
}

std::string MemoryFileSystem::found_archive_path() const {
  const auto found = archive_named(looked_for_);
  return found == files_.end() ? std::string() : found->first;
}

Status MemoryFileSystem::find_or_create_directory(std::string_view path) {
  for (const std::string_view part : leading_paths(path)) {
    // A file standing where a directory is needed stops the walk; directories added before it
    // remain.
    if (files_.count(std::string(part)) != 0) return ErrorKind::path_file_access_error;
    directories_.emplace(part);
  }
  return ErrorKind::none;
}

Result<std::unique_ptr<File>> MemoryFileSystem::open_output(std::string_view name) {
  // Noted at opening, so the list also holds outputs that are later dropped and never reach the
  // map.
  outputs_opened_.emplace_back(name);
  return std::unique_ptr<File>(std::make_unique<MemoryFileHandle>(*this, name));
}

}  // namespace velmext::testing
