// Decorators that pass every console and file operation through to a real
// implementation, except one: the k-th operation of the run fails with a
// chosen error. A write that fails stores part of its bytes first, as a
// short write on a full disk does.
#pragma once

#include <memory>
#include <string>

#include "platform/console.hpp"
#include "platform/file.hpp"

namespace velmext::testing {

class FaultPlan {
 public:
  FaultPlan(int fail_at, ErrorKind error) : fail_at_(fail_at), error_(error) {}

  // Counts one operation; true when this is the one to fail.
  bool strikes(const char* operation);
  ErrorKind error() const { return error_; }
  int operations() const { return count_; }
  // The operation that failed, for messages.
  const std::string& struck() const { return struck_; }

 private:
  int fail_at_;
  ErrorKind error_;
  int count_ = 0;
  std::string struck_;
};

class FaultyConsole final : public Console {
 public:
  FaultyConsole(Console& inner, FaultPlan& plan) : inner_(inner), plan_(plan) {}

  bool input_is_terminal() const override { return inner_.input_is_terminal(); }
  bool output_is_terminal() const override { return inner_.output_is_terminal(); }
  bool diagnostic_is_terminal() const override { return inner_.diagnostic_is_terminal(); }
  bool diagnostics_join_output() const override { return inner_.diagnostics_join_output(); }
  Status clear_screen() override;
  Status write(std::string_view bytes) override;
  Result<LineRead> read_line(std::string_view prompt, std::size_t max_length) override;
  Status wait_for_key() override;
  void write_diagnostic(std::string_view bytes) noexcept override { inner_.write_diagnostic(bytes); }

 private:
  Console& inner_;
  FaultPlan& plan_;
};

class FaultyFileSystem final : public FileSystem {
 public:
  FaultyFileSystem(FileSystem& inner, FaultPlan& plan) : inner_(inner), plan_(plan) {}

  Result<bool> exists_matching(std::string_view pattern) override;
  Result<std::unique_ptr<File>> open_archive(std::string_view name) override;
  std::string found_archive_path() const override { return inner_.found_archive_path(); }
  Result<std::unique_ptr<File>> open_input(std::string_view name) override;
  Result<bool> same_file(std::string_view first, std::string_view second) override;
  Result<std::unique_ptr<File>> open_output(std::string_view name) override;
  Status find_or_create_directory(std::string_view path) override;
  std::string path_on_disk(std::string_view path) override { return inner_.path_on_disk(path); }
  std::string entry_on_disk(std::string_view path) override { return inner_.entry_on_disk(path); }
  Result<bool> output_exists(std::string_view name) override;
  std::string output_directory_on_disk(std::string_view path) override {
    return inner_.output_directory_on_disk(path);
  }
  void sync_outputs(bool on) override {
    syncs_ = on;
    inner_.sync_outputs(on);
  }
  // An operation, and one that can fail, only while outputs are synced.
  Status flush_directories() override;

 private:
  FileSystem& inner_;
  FaultPlan& plan_;
  bool syncs_ = false;
};

}  // namespace velmext::testing
