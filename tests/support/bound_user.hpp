// Runs of the tool by a user whom file rights bind, for tests whose point is
// a right. Root passes every permission check, so when the tests run as root
// the tool runs as `nobody`; that user must reach the tool and the files,
// wherever the build tree and TMPDIR are (a mode-700 clone, a private
// TMPDIR). So the tool is copied into a directory under /tmp or /var/tmp
// that everyone may enter, and the test's files live beside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "process.hpp"
#include "temp_dir.hpp"

namespace velmext::testing {

class BoundUser {
 public:
  BoundUser();

  // Why such runs cannot be made here; empty when they can.
  const std::string& unavailable() const { return unavailable_; }

  // The directory for the test's files, open to the user for reading and
  // entering; a test grants more where it needs to.
  const TempDir& dir() const { return *work_; }

  Outcome run(const std::vector<std::string>& args) const;

 private:
  std::optional<TempDir> area_;  // holds the copy of the tool and work_
  std::optional<TempDir> work_;
  std::filesystem::path tool_;
  std::string unavailable_;
};

}  // namespace velmext::testing
