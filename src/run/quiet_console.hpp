// The console of a run that keeps quiet (--quiet): it shows nothing, so
// that standard output stays empty, while the diagnostic channel still
// reaches standard error. A quiet run asks nothing: its command line names
// the archive and the format.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/console.hpp"

namespace velmext {

class QuietConsole final : public Console {
 public:
  explicit QuietConsole(Console& console) : console_(console) {}

  bool input_is_terminal() const override { return console_.input_is_terminal(); }
  bool output_is_terminal() const override { return console_.output_is_terminal(); }
  bool diagnostic_is_terminal() const override { return console_.diagnostic_is_terminal(); }
  bool diagnostics_join_output() const override { return console_.diagnostics_join_output(); }
  Status clear_screen() override { return ErrorKind::none; }
  Status write(std::string_view /*bytes*/) override { return ErrorKind::none; }
  // Never called: a command line that leaves something to ask is refused.
  Result<LineRead> read_line(std::string_view /*prompt*/, std::size_t /*max_length*/) override {
    return ErrorKind::input_past_end_of_file;
  }
  Status wait_for_key() override { return ErrorKind::none; }
  void write_diagnostic(std::string_view bytes) noexcept override { console_.write_diagnostic(bytes); }

 private:
  Console& console_;
};

}  // namespace velmext
