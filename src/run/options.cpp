#include "run/options.hpp"

#include <utility>

namespace velmext {

namespace {

constexpr std::string_view end_of_options = "--";

bool is_option(std::string_view argument) { return argument.starts_with(end_of_options); }

std::string quoted(std::string_view text) {
  std::string out(1, '\'');
  out.append(text).push_back('\'');
  return out;
}

// The options as they are met, before --help and --version are looked at.
struct OptionScan {
  bool help = false;
  bool version = false;
  bool list = false;
  bool decode = false;
  bool json = false;
  bool sync = false;
  std::optional<UsageError> first_error;
  std::size_t words_begin = 0;  // the first argument that is a word

  void fail(std::string message) {
    if (!first_error) first_error = UsageError{std::move(message)};
  }
};

// The switch an option without a value sets, if `name` is one.
bool* flag_named(OptionScan& scan, std::string_view name) {
  if (name == "--help") return &scan.help;
  if (name == "--version") return &scan.version;
  if (name == "--list") return &scan.list;
  if (name == "--decode") return &scan.decode;
  if (name == "--json") return &scan.json;
  if (name == "--sync") return &scan.sync;
  return nullptr;
}

OptionScan scan_options(std::span<const std::string_view> arguments, Invocation& invocation) {
  OptionScan scan;
  std::size_t i = 0;
  for (; i < arguments.size() && is_option(arguments[i]); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == end_of_options) {
      ++i;
      break;
    }
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const bool has_value = equals != std::string_view::npos;
    if (bool* flag = flag_named(scan, name)) {
      if (has_value) {
        scan.fail("option " + quoted(name) + " takes no value");
      } else {
        *flag = true;
      }
    } else if (name == "--output-dir") {
      std::string_view directory;
      if (has_value) {
        directory = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size() && !is_option(arguments[i + 1])) {
        directory = arguments[++i];
      }
      if (directory.empty()) {
        scan.fail("option " + quoted(name) + " needs a directory");
      } else {
        invocation.request.output_dir = std::string(directory);
      }
    } else {
      scan.fail("unknown option " + quoted(argument));
    }
  }
  scan.words_begin = i;
  return scan;
}

}  // namespace

std::variant<Invocation, UsageError> parse_command_line(std::span<const std::string_view> arguments) {
  Invocation invocation;
  if (arguments.size() == 1 && arguments[0] == "-h") {
    invocation.action = Action::help;
    return invocation;
  }
  const OptionScan scan = scan_options(arguments, invocation);
  if (scan.help || scan.version) {
    invocation.action = scan.help ? Action::help : Action::version;
    return invocation;
  }
  if (scan.first_error) return *scan.first_error;
  invocation.request.decode = scan.decode;
  invocation.request.json = scan.json;
  invocation.request.sync = scan.sync;
  CommandWords& words = invocation.request.words;
  words = words_from_arguments(arguments.subspan(scan.words_begin));
  if (scan.list || scan.json) {
    // A listing asks nothing, so it takes what it shows from the words alone.
    if (words.archive_name.empty()) {
      return UsageError{scan.json ? "option '--json' needs an archive name"
                                  : "option '--list' needs an archive name"};
    }
    if (!words.option_word.empty() && !check_option_word(words.option_word)) {
      return UsageError{"option word " + quoted(words.option_word) + " is none of /1 to /7"};
    }
    invocation.action = Action::list;
  }
  return invocation;
}

}  // namespace velmext
