#include "run/usage.hpp"

#include <array>

#include "platform/status.hpp"
#include "run/dialogue.hpp"
#include "run/run_extraction.hpp"

namespace velmext {

namespace {

constexpr std::array<std::string_view, 17> usage_lines{
    title_line,
    "",
    "Usage: velmext [ARCHIVE] [/N]",
    "       velmext --help | -h | --version",
    "",
    "Writes every entry of the VELM speech archive ARCHIVE as ARCHIVE_<n>.wav,",
    "next to the archive. /N picks the sample format written into every header:",
    "  /1  8 bit mono, 11025 Hz      /4  8 bit mono, 22050 Hz",
    "  /2  8 bit stereo, 5500 Hz     /5  8 bit stereo, 11025 Hz",
    "  /3  16 bit mono, 5500 Hz      /6  16 bit mono, 11025 Hz",
    "                                /7  16 bit stereo, 5500 Hz",
    "Whatever the command line leaves out is asked for. Names ignore letter case.",
    "",
    "Exit status: 0 done (or Ctrl+C at a prompt), 1 archive not found,",
    "255 a file or console operation failed.",
    "See the manual page velmext(1) and the README for more.",
    "",
};

}  // namespace

std::optional<std::vector<std::string_view>> informational_text(std::span<const std::string_view> arguments) {
  if (arguments.size() != 1) return std::nullopt;
  if (arguments[0] == "--help" || arguments[0] == "-h") {
    return std::vector<std::string_view>(usage_lines.begin(), usage_lines.end());
  }
  if (arguments[0] == "--version") return std::vector<std::string_view>{title_line};
  return std::nullopt;
}

int print_informational(Console& console, std::span<const std::string_view> lines) {
  for (const std::string_view line : lines) {
    if (const Status s = write_line(console, line); s != ErrorKind::none) {
      console.write_diagnostic(std::string("velmext: ") + std::string(message_of(s)) + "\n");
      return exit_failure;
    }
  }
  return exit_success;
}

}  // namespace velmext
