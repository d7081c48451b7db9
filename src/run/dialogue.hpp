// The tool's own console texts, and the prompt-and-answer exchange with the
// rule that makes a typed line an answer.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "run/version.hpp"

namespace velmext {

inline constexpr std::string_view title_line = "VELMEXT " VELMEXT_VERSION " - VELM speech archive extractor";

inline constexpr std::array<std::string_view, 6> banner_lines{
    title_line,
    "",
    "Report problems to the velmext authors; see README, Reporting problems.",
    "",
    "Please refer to readme before using the program!",
    "",
};

inline constexpr std::array<std::string_view, 11> option_menu_lines{
    "",
    "Recommended for speech files from \\snds\\ directory:",
    "         1) 8 bit mono, unsigned, sampling rate: 11025 hz",
    "         2) 8 bit stereo, unsigned, sampling rate: 5500 hz",
    "         3) 16 bit mono, unsigned, sampling rate: 5500 hz",
    "Recommended for all other speech files:",
    "         4) 8 bit, mono, unsigned, sampling rate: 22050 hz",
    "         5) 8 bit, stereo, unsigned, sampling rate: 11025 hz",
    "         6) 16 bit, mono, unsigned, sampling rate: 11025 hz",
    "         7) 16 bit, stereo, unsigned, sampling rate: 5500 hz",
    "",
};

inline constexpr std::string_view archive_prompt = "Enter VELM file to extract from: ";
inline constexpr std::string_view option_prompt = "Select options for .wav files to extract: ";
inline constexpr std::string_view hit_any_key = "Hit any key to return to system";
inline constexpr std::string_view module_name = "VELMEXT";

// How a typed line becomes an answer: leading white space skipped, a quoted
// answer kept as typed, an unquoted one cut at a comma and trimmed. The
// answer, or nothing when the line holds more than one answer.
std::optional<std::string> parse_answer(std::string_view line);

// Writes one line; a failure ends the run.
void say(Console& console, std::string_view line);

// Asks until the line holds a single answer. Nothing when Ctrl+C ended the
// edit. A line longer than any answer may be comes back whole, unparsed,
// for the caller to refuse (see is_overlong). Throws Failure.
std::optional<std::string> read_answer(Console& console, std::string_view prompt);

// An answer line longer than the console accepts from a terminal: it is no
// usable answer, and is never cut into a shorter one.
inline bool is_overlong(std::string_view answer) { return answer.size() > max_answer_length; }

}  // namespace velmext
