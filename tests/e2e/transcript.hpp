// Expected console texts for tests of the built tool.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace velmext::testing {

// Each line followed by CR LF.
inline std::string lines(std::initializer_list<std::string_view> texts) {
  std::string out;
  for (const std::string_view text : texts) out.append(text).append("\r\n");
  return out;
}

#ifndef VELMEXT_PROJECT_VERSION
#error "VELMEXT_PROJECT_VERSION must be the version set in CMakeLists.txt"
#endif

// The first line of every run and of --help and --version.
inline const std::string title = "VELMEXT " VELMEXT_PROJECT_VERSION " - VELM speech archive extractor";

inline const std::string banner =
    lines({title, "", "Report problems to the velmext authors; see README, Reporting problems.", "",
           "Please refer to readme before using the program!", ""});

inline const std::string option_menu = lines(
    {"", "Recommended for speech files from \\snds\\ directory:",
     "         1) 8 bit mono, unsigned, sampling rate: 11025 hz",
     "         2) 8 bit stereo, unsigned, sampling rate: 5500 hz",
     "         3) 16 bit mono, unsigned, sampling rate: 5500 hz",
     "Recommended for all other speech files:", "         4) 8 bit, mono, unsigned, sampling rate: 22050 hz",
     "         5) 8 bit, stereo, unsigned, sampling rate: 11025 hz",
     "         6) 16 bit, mono, unsigned, sampling rate: 11025 hz",
     "         7) 16 bit, stereo, unsigned, sampling rate: 5500 hz", ""});

inline const std::string archive_prompt = "Enter VELM file to extract from: ";
inline const std::string option_prompt = "Select options for .wav files to extract: ";

// A prompt answered through a pipe: the tool echoes the kept line.
inline std::string answered(std::string_view prompt, std::string_view line) {
  std::string out(prompt);
  out.append(line).append("\r\n");
  return out;
}

inline std::string extracting(std::string_view name) {
  return lines({"", "Extracting from " + std::string(name), ""});
}

inline std::string summary(int count, std::string_view name) {
  std::string line(" ");
  line.append(std::to_string(count)).append(" files extracted from ").append(name);
  return lines({"", line});
}

// The failure report when no terminal is involved.
inline std::string failure_report(std::string_view message, std::string_view address) {
  return "\r\n" + std::string(message) + " in module VELMEXT at address " + std::string(address) + "\r\n";
}

// Stands, in an expected diagnostic text, for the system's own description
// of an error, which each system words its own way.
inline constexpr std::string_view any_cause = "{cause}";

// The line a failed run adds on standard error: "velmext: NAME: CAUSE
// (MESSAGE at ADDRESS)", CAUSE being any_cause unless given.
inline std::string failure_line(std::string_view name, std::string_view message, std::string_view address,
                                std::string_view cause = any_cause) {
  return "velmext: " + std::string(name) + ": " + std::string(cause) + " (" + std::string(message) + " at " +
         std::string(address) + ")\n";
}

// Whether `actual` is `expected` with each any_cause in it standing for a
// non-empty text within one line.
inline bool matches_with_causes(std::string_view actual, std::string_view expected) {
  std::size_t gap = expected.find(any_cause);
  if (actual.substr(0, gap) != expected.substr(0, gap)) return false;
  if (gap == std::string_view::npos) return actual == expected;
  actual.remove_prefix(gap);
  expected.remove_prefix(gap + any_cause.size());
  for (;;) {
    gap = expected.find(any_cause);
    const std::string_view piece = expected.substr(0, gap);
    const std::size_t line_end = actual.find('\n');
    // The cause ends at the last place the piece is found within its line.
    std::size_t at = std::string_view::npos;
    for (std::size_t from = 1; from <= actual.size(); ++from) {
      const std::size_t found = actual.find(piece, from);
      if (found == std::string_view::npos || (line_end != std::string_view::npos && found > line_end)) break;
      at = found;
      from = found;
    }
    if (at == std::string_view::npos) return false;
    if (gap == std::string_view::npos) return actual.substr(at) == piece;
    actual.remove_prefix(at + piece.size());
    expected.remove_prefix(gap + any_cause.size());
  }
}

inline bool ends_with(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace velmext::testing
