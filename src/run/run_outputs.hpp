// The outputs of a whole run, formed before anything of an archive is
// written, so that no output is written twice and no archive of the run is
// written over. Pure: paths in, the clash out.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/output_name.hpp"
#include "run/entry_selection.hpp"

namespace velmext {

// Why an archive's outputs may not be written. Names as shown to the user.
struct OutputClash {
  enum class Kind {
    replaces_archive,  // `output` would be `other`, an archive of the run
    replaces_outputs,  // an output would be one of `other`'s, an archive before it
    written_twice,     // two of the archive's own entries would be `output`
  };
  Kind kind;
  std::string output;
  std::string other;
};

// An archive's outputs as --name or the default names them, in the order
// they are written.
struct NamedOutputs {
  std::vector<int> numbers;
  std::vector<std::string> paths;
  // Why the archive may not be written: a record name that would put a
  // character no name may hold into one. Never read as a path.
  std::optional<std::string> refusal;
};

// The outputs of entries 1 to `entry_count` (those in `entries`, if given)
// named after `stem`. `record_name` gives an entry's record name, asked for
// only when the template uses it.
NamedOutputs name_outputs(std::string_view stem, const OutputNameTemplate* name_template, int entry_count,
                          const EntrySelection* entries,
                          const std::function<std::optional<std::string>(int)>& record_name);

// What an archive's outputs clash with, as said behind its name; names as given.
std::string clash_text(const OutputClash& clash);

class RunOutputs {
 public:
  // Paths compared by `key`, as the system's lookup compares names.
  using Key = std::function<std::string(std::string_view)>;
  explicit RunOutputs(Key key) : key_(std::move(key)) {}

  // An archive of the run, found on disk, named as shown.
  void add_archive(std::string_view shown_name);
  // The first clash of the outputs of the archive `shown_name`, compared as
  // the lookup compares names; nothing when they are free to be written.
  std::optional<OutputClash> clash(std::span<const std::string> outputs) const;
  // The outputs of an archive that is going to write them.
  void add_outputs(std::string_view shown_name, std::span<const std::string> outputs);

 private:
  Key key_;
  std::map<std::string, std::string, std::less<>> archives_;  // by path_key: the name shown
  std::map<std::string, std::string, std::less<>> outputs_;   // by path_key: the archive's name shown
};

}  // namespace velmext
