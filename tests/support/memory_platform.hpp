// A console and a file system held in memory: whole runs without touching
// the disk or a terminal, for fault-injection tests and fuzzing.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "output_digest.hpp"
#include "platform/console.hpp"
#include "platform/file.hpp"

namespace velmext::testing {

// Answers come from a list of lines; output is collected. Neither side is
// a terminal.
class ScriptedConsole final : public Console {
 public:
  explicit ScriptedConsole(std::vector<std::string> answers = {})
      : answers_(answers.begin(), answers.end()) {}

  bool input_is_terminal() const override { return false; }
  bool output_is_terminal() const override { return false; }
  bool diagnostic_is_terminal() const override { return false; }
  // Output and diagnostics are collected apart.
  bool diagnostics_join_output() const override { return false; }
  Status clear_screen() override { return ErrorKind::none; }
  Status write(std::string_view bytes) override {
    output_.append(bytes);
    return ErrorKind::none;
  }
  Result<LineRead> read_line(std::string_view prompt, std::size_t max_length) override;
  Status wait_for_key() override { return ErrorKind::none; }
  void write_diagnostic(std::string_view bytes) noexcept override { diagnostics_.append(bytes); }

  const std::string& output() const { return output_; }
  const std::string& diagnostics() const { return diagnostics_; }

 private:
  std::deque<std::string> answers_;
  std::string output_;
  std::string diagnostics_;
};

// Files and directories by name: an archive is found exactly or ignoring
// letter case, outputs by exact name. Tracks what a run opens, reads and
// writes.
class MemoryFileSystem final : public FileSystem {
 public:
  void add(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
  const std::map<std::string, std::string>& files() const { return files_; }

  Result<bool> exists_matching(std::string_view pattern) override;
  Result<std::unique_ptr<File>> open_archive(std::string_view name) override;
  // The file open_archive of the name last looked for opens.
  std::string found_archive_path() const override;
  Result<std::unique_ptr<File>> open_output(std::string_view name) override;
  Status find_or_create_directory(std::string_view path) override;
  // Names are exact here: the path as given.
  std::string path_on_disk(std::string_view path) override { return std::string(path); }
  std::string entry_on_disk(std::string_view path) override { return std::string(path); }
  Result<bool> output_exists(std::string_view name) override { return files_.count(std::string(name)) != 0; }
  std::string output_directory_on_disk(std::string_view path) override { return std::string(path); }
  void sync_outputs(bool on) override { sync_outputs_ = on; }
  // Whether outputs are flushed to the disk, as the run last asked.
  bool syncs_outputs() const { return sync_outputs_; }

  // Directories a run found or created, each parent too.
  const std::set<std::string>& directories() const { return directories_; }
  int open_files() const { return open_files_; }
  bool archive_written() const { return archive_written_; }
  // Names opened as outputs, in order.
  const std::vector<std::string>& outputs_opened() const { return outputs_opened_; }

  // From now on outputs are kept as digests (digests()), not in files():
  // large outputs are checked without being held. Each must be written
  // from its first byte to its last in order; one that is not has no digest.
  void keep_output_digests() { keep_digests_ = true; }
  const std::map<std::string, OutputDigest>& digests() const { return digests_; }

 private:
  class MemoryFileHandle;

  std::map<std::string, std::string>::const_iterator archive_named(std::string_view name) const;

  std::map<std::string, std::string> files_;
  std::set<std::string> directories_;
  int open_files_ = 0;
  bool archive_written_ = false;
  bool sync_outputs_ = false;
  std::vector<std::string> outputs_opened_;
  bool keep_digests_ = false;
  std::map<std::string, OutputDigest> digests_;
  std::string looked_for_;
};

}  // namespace velmext::testing
