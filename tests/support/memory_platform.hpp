// A console and a file system held in memory: whole runs without touching
// the disk or a terminal, for fault-injection tests and fuzzing.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/file.hpp"

namespace velmext::testing {

// Answers come from a list of lines; output is collected.
class ScriptedConsole final : public Console {
 public:
  explicit ScriptedConsole(std::vector<std::string> answers = {}, bool interactive = false)
      : answers_(answers.begin(), answers.end()), interactive_(interactive) {}

  bool input_is_terminal() const override { return interactive_; }
  bool output_is_terminal() const override { return interactive_; }
  Status clear_screen() override { return ErrorKind::none; }
  Status write(std::string_view bytes) override {
    output_.append(bytes);
    return ErrorKind::none;
  }
  Result<LineRead> read_line(std::string_view prompt, std::size_t max_length) override;
  Status wait_for_key() override {
    ++keys_waited_;
    return ErrorKind::none;
  }
  void write_diagnostic(std::string_view bytes) noexcept override { diagnostics_.append(bytes); }

  const std::string& output() const { return output_; }
  const std::string& diagnostics() const { return diagnostics_; }
  int keys_waited() const { return keys_waited_; }

 private:
  std::deque<std::string> answers_;
  bool interactive_;
  std::string output_;
  std::string diagnostics_;
  int keys_waited_ = 0;
};

// Files by exact name. Tracks what a run opens, reads and writes.
class MemoryFileSystem final : public FileSystem {
 public:
  void add(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
  const std::map<std::string, std::string>& files() const { return files_; }

  Result<bool> exists_matching(std::string_view pattern) override;
  Result<std::unique_ptr<File>> open_archive(std::string_view name) override;
  Result<std::unique_ptr<File>> open_output(std::string_view name) override;

  int open_files() const { return open_files_; }
  bool archive_written() const { return archive_written_; }
  // Names opened as outputs, in order.
  const std::vector<std::string>& outputs_opened() const { return outputs_opened_; }

 private:
  class MemoryFileHandle;

  std::map<std::string, std::string> files_;
  int open_files_ = 0;
  bool archive_written_ = false;
  std::vector<std::string> outputs_opened_;
};

}  // namespace velmext::testing
