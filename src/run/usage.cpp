/*
 * Builds the fixed texts of help and version and writes them, along with short error reports, to
 * the console. Help is put together from the lines before the options, the lines made from the
 * option table, and a closing part whose end depends on which README is to be named. Printing a
 * text stops at the first failed write and turns it into an exit status, while a report goes out
 * as a single diagnostic string.
 */
#include "run/usage.hpp"

#include <array>
#include <string>
#include <vector>

#include "platform/failure.hpp"
#include "platform/failure_sites.hpp"
#include "platform/file.hpp"
#include "platform/status.hpp"
#include "run/diagnostic_line.hpp"
#include "run/dialogue.hpp"
#include "run/options.hpp"
#include "run/readme_place.hpp"
#include "run/tool.hpp"
#include "run/version.hpp"

namespace velmext {

namespace {

// Where an option's help begins on its line.
constexpr std::size_t help_column = 24;

// The sizes of these arrays are written by hand: an entry too many does not compile, but one too
// few leaves an empty view at the end, which would print as a blank line.
constexpr std::array<std::string_view, 21> lines_before_options{
    title_line,
    "",
    "Usage: velmext [OPTION]... [ARCHIVE] [/N]",
    "       velmext --format N|auto [OPTION]... [ARCHIVE]...",
    "       velmext --list [OPTION]... ARCHIVE... [/N]",
    "       velmext --pack NEW [OPTION]... FILE...",
    "       velmext --preview[=FILE] [OPTION]... ARCHIVE [/N]",
    "       velmext --help | --version",
    "",
    "Writes every entry of the VELM speech archive ARCHIVE as ARCHIVE_<n>.wav,",
    "next to the archive. /N picks the sample format written into every header:",
    "  /1  8 bit mono, 11025 Hz      /4  8 bit mono, 22050 Hz",
    "  /2  8 bit stereo, 5500 Hz     /5  8 bit stereo, 11025 Hz",
    "  /3  16 bit mono, 5500 Hz      /6  16 bit mono, 11025 Hz",
    "                                /7  16 bit stereo, 5500 Hz",
    "Whatever the command line leaves out is asked for. Names ignore letter case.",
    "A first word that begins with \"/\" and holds no other \"/\" is the option",
    "word; give a file in the root directory as //NAME.",
    "",
    "Options may stand anywhere among the words; \"--\" ends them, and words",
    "such as -5 and /3 stay words. A long option may be cut to any unique start.",
};

// The last line stops in mid-sentence; a README array must follow it, since its first line
// completes the sentence.
constexpr std::array<std::string_view, 6> lines_after_options{
    "",
    "Exit status: 0 done, 1 archive or entry not found (or an archive refused,",
    "a preview too large, or files --pack refused), 2 a command line the tool",
    "does not take, 130 stopped by Ctrl+C, 255 a file or console operation",
    "failed; over several archives, the highest of theirs.",
    "See the manual page velmext(1) and the README for more; installed, the README",
};

// The README a build that is not installed yet names: its sources' own.
constexpr std::array<std::string_view, 4> readme_of_the_sources{
    "will be " VELMEXT_README_PLACE ";",
    "until then it is the one beside the sources:",
    "  " VELMEXT_SOURCE_README,
    "",
};
constexpr std::array<std::string_view, 2> readme_installed{
    "is " VELMEXT_README_PLACE ".",
    "",
};

constexpr std::array<std::string_view, 3> version_text{
    "velmext " VELMEXT_VERSION,
    "Copyright (C) 2026 the velmext authors",
    "MIT License: free to use, change and pass on; there is NO WARRANTY.",
};

// "  -o, --output-dir=DIR  write the outputs ...", its help lines beside it.
void add_option_lines(std::vector<std::string>& lines, const OptionSpec& option) {
  // Both branches give six characters, so long names start in the same column with or without a
  // short one.
  std::string names = option.short_name != '\0' ? std::string{' ', ' ', '-', option.short_name, ',', ' '}
                                                : std::string(6, ' ');
  names.append("--").append(option.long_name);
  if (option.value_optional) {
    names.append("[=").append(option.value_name).append("]");
  } else if (!option.value_name.empty()) {
    names.append("=").append(option.value_name);
  }
  std::string_view help = option.help;
  // Two blanks must remain between names and help. The 22 characters of "  -o, --output-dir=DIR"
  // still fit, as 22 + 2 is 24; from 23 on, the names get a line of their own and the help starts
  // on the next.
  if (names.size() + 2 > help_column) {
    lines.push_back(std::move(names));
    names.clear();
  }
  for (;;) {
    const std::size_t end = help.find('\n');
    // Pads to the help column: after the names on the first line, or from an empty string on later
    // ones, which the clear() after each move guarantees.
    names.resize(help_column, ' ');
    names.append(help.substr(0, end));
    lines.push_back(std::move(names));
    names.clear();
    if (end == std::string_view::npos) return;
    help.remove_prefix(end + 1);
  }
}

std::vector<std::string> make_help_text(std::span<const std::string_view> readme_lines) {
  std::vector<std::string> lines(lines_before_options.begin(), lines_before_options.end());
  for (const OptionSpec& option : option_table()) add_option_lines(lines, option);
  lines.insert(lines.end(), lines_after_options.begin(), lines_after_options.end());
  lines.insert(lines.end(), readme_lines.begin(), readme_lines.end());
  return lines;
}

}  // namespace

std::span<const std::string_view> help_lines(ReadmePlace readme) {
  // Built once, at the first call, and kept until the program ends, so the returned span stays
  // valid. The views point into the strings of the first two vectors, which must therefore be
  // declared first and not change afterwards.
  static const std::vector<std::string> installed = make_help_text(readme_installed);
  static const std::vector<std::string> sources = make_help_text(readme_of_the_sources);
  static const std::vector<std::string_view> installed_views(installed.begin(), installed.end());
  static const std::vector<std::string_view> sources_views(sources.begin(), sources.end());
  return readme == ReadmePlace::sources ? sources_views : installed_views;
}

ReadmePlace find_readme(FileSystem& files) {
  constexpr std::string_view source_readme = VELMEXT_SOURCE_README;
  // A build that names no source README has nothing to fall back on, so the disk is not asked.
  if (source_readme.empty()) return ReadmePlace::installed;
  const auto installed = files.exists_matching(VELMEXT_README_PLACE);
  // A lookup that fails counts like an absent file and leads to the README beside the sources.
  return installed.ok() && installed.value() ? ReadmePlace::installed : ReadmePlace::sources;
}

std::span<const std::string_view> version_lines() { return version_text; }

int print_lines(Console& console, std::span<const std::string_view> lines) {
  for (const std::string_view line : lines) {
    std::string text(line);
    text += text_line_end;
    if (const Status s = console.write(text); s != ErrorKind::none) {
      // As a run reports it: the system's reason, then the message and address.
      console.write_diagnostic(
          diagnostic_line(standard_output_name, failure_reason(Failure{s, sites::write_console})));
      return exit_failure;
    }
  }
  return exit_success;
}

int report_usage_error(Console& console, std::string_view message) {
  // The message quotes words of the command line: on a terminal, shown as text.
  std::string report("velmext: ");
  // Only the message is converted; the line ends are added after it, so the conversion does not
  // touch them.
  report += as_shown_in_diagnostic(console, message);
  report += text_line_end;
  report += "Try 'velmext --help' for more information.";
  report += text_line_end;
  console.write_diagnostic(report);
  return exit_usage_error;
}

void report_about(Console& console, std::string_view name, std::string_view what) {
  std::string line("velmext: ");
  // The name comes from outside the tool: on a terminal, shown as text.
  line.append(as_shown_in_diagnostic(console, name)).append(": ").append(what).append(text_line_end);
  console.write_diagnostic(line);
}

}  // namespace velmext
