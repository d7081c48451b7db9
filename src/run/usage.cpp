#include "run/usage.hpp"

#include <array>
#include <string>

#include "platform/status.hpp"
#include "run/dialogue.hpp"
#include "run/readme_place.hpp"
#include "run/tool.hpp"

namespace velmext {

namespace {

constexpr std::array<std::string_view, 36> usage_lines{
    title_line,
    "",
    "Usage: velmext [OPTION]... [ARCHIVE] [/N]",
    "       velmext --list [OPTION]... ARCHIVE [/N]",
    "       velmext --help | -h | --version",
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
    "Options, each its own argument in front of ARCHIVE (\"--\" ends them):",
    "  --list                show what ARCHIVE holds instead of writing it: a line",
    "                        per entry, with the duration under /N if given;",
    "                        without /N, the format that fits the entries best",
    "  --json                the listing as one JSON document (keys in the manual",
    "                        page)",
    "  --decode              write each Creative Voice File entry as the sound it",
    "                        holds, in the format its blocks state",
    "  --output-dir DIR      write the outputs into DIR, created when missing,",
    "  --output-dir=DIR      named after ARCHIVE without its directory part",
    "  --sync                flush each output to the disk before it takes its name",
    "  --help, -h            print this text",
    "  --version             print the version",
    "",
    "Exit status: 0 done (or Ctrl+C at a prompt), 1 archive not found,",
    "2 a command line the tool does not take, 255 a file or console operation",
    "failed.",
    "See the manual page velmext(1) and the README for more; installed, the README",
    "is " VELMEXT_README_PLACE ".",
    "",
};

constexpr std::array<std::string_view, 1> version_text{title_line};

}  // namespace

std::span<const std::string_view> help_lines() { return usage_lines; }
std::span<const std::string_view> version_lines() { return version_text; }

int print_lines(Console& console, std::span<const std::string_view> lines) {
  for (const std::string_view line : lines) {
    std::string text(line);
    text += text_line_end;
    if (const Status s = console.write(text); s != ErrorKind::none) {
      console.write_diagnostic("velmext: " + std::string(message_of(s)) + std::string(text_line_end));
      return exit_failure;
    }
  }
  return exit_success;
}

int report_usage_error(Console& console, std::string_view message) {
  // The message quotes words of the command line: on a terminal, shown as text.
  std::string report("velmext: ");
  report += as_shown_in_diagnostic(console, message);
  report += text_line_end;
  report += "Try 'velmext --help' for more information.";
  report += text_line_end;
  console.write_diagnostic(report);
  return exit_usage_error;
}

}  // namespace velmext
