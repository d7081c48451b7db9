// The command line's options: the long options in front of the words, and
// what the command line asks the tool to do. run_command_line (declared
// beside the platform interfaces, whose entry points call it) is defined
// with them: help, version, a listing or a run, as the options decide.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "run/dos_words.hpp"

namespace velmext {

enum class Action { extract, list, help, version };

// What a run over an archive is given: the words, and where outputs go.
struct RunRequest {
  CommandWords words;
  std::optional<std::string> output_dir;  // --output-dir: outputs go there, not next to the archive
  bool decode = false;                    // --decode: Creative Voice File entries as the sound they hold
  bool quiet = false;                     // nothing on standard output; every failure on standard error
  bool json = false;                      // --json: the listing as one JSON document
  bool sync = false;                      // --sync: each output on the disk before it takes its name
};

struct Invocation {
  Action action = Action::extract;
  RunRequest request;
};

// A command line the tool does not take; the text to print behind "velmext: ".
struct UsageError {
  std::string message;
};

// Options are the leading arguments that begin with "--", each its own
// argument, up to the first argument that does not begin with "--" or up to
// "--" itself, which is dropped. The remaining arguments give the words. A
// value is given as "--name=VALUE" or as the next argument, which must not
// begin with "--". --help, then --version, win wherever they stand among the
// options, even over an option that is wrong; a lone "-h" is --help too.
std::variant<Invocation, UsageError> parse_command_line(std::span<const std::string_view> arguments);

}  // namespace velmext
