/*
 * Builds shell command lines for sox, runs them with std::system and takes exit status 0 as
 * success. Results come back through files with fixed names in the caller's directory, so a later
 * call of the same helper there reuses the name.
 */
#include "sox.hpp"

#include <cstdlib>

namespace velmext::testing {

bool have_sox() { return std::system("sox --version >/dev/null 2>&1") == 0; }

bool run_sox(const std::string& arguments) {
  return std::system(("sox -R -D " + arguments + " 2>/dev/null").c_str()) == 0;
}

std::string shell_quoted(const std::string& path) {
  std::string out = "'";
  // A single quote can't stand inside single quotes, so the string is closed, an escaped quote
  // added and the string reopened: it's becomes 'it'\''s'.
  for (const char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// `format` and `effects` go in unquoted, so that the shell splits them into separate options.
std::string voc_made_by_sox(const TempDir& dir, const std::string& format, const std::string& effects) {
  const std::string voc = shell_quoted((dir / "made.voc").string());
  if (!run_sox("-n " + format + " " + voc + " " + effects)) return {};
  return dir.read("made.voc");
}

std::string raw_read_by_sox(const TempDir& dir, const std::string& name, const std::string& format) {
  const std::string raw = shell_quoted((dir / "read.raw").string());
  if (!run_sox(shell_quoted((dir / name).string()) + " -t raw " + format + " " + raw)) return {};
  return dir.read("read.raw");
}

std::string sox_info(const TempDir& dir, const std::string& name, const std::string& option) {
  const std::string command = "sox --i " + option + " " + shell_quoted((dir / name).string()) + " >" +
                              shell_quoted((dir / "info.txt").string()) + " 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  std::string said = dir.read("info.txt");
  while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
  return said;
}

}  // namespace velmext::testing
