/*
 * Runs the exchange at a prompt: read_answer reads a line, lets parse_answer judge it and asks
 * again until a single answer comes out. parse_answer only works on text; a console failure leaves
 * the other functions as a Failure that names the stream.
 */
#include "run/dialogue.hpp"

#include "platform/failure_sites.hpp"
#include "run/diagnostic_line.hpp"

namespace velmext {

namespace {

constexpr std::string_view white_space = " \t\n";

std::string_view skip_white_space(std::string_view text) {
  const auto first = text.find_first_not_of(white_space);
  return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

}  // namespace

std::optional<std::string> parse_answer(std::string_view line) {
  std::string_view rest = skip_white_space(line);
  std::string_view answer;
  if (!rest.empty() && rest.front() == '"') {
    const auto closing = rest.find('"', 1);
    // A quote that is never closed takes the rest of the line. Commas and blanks inside the quotes
    // stay.
    answer = rest.substr(1, closing == std::string_view::npos ? std::string_view::npos : closing - 1);
    rest = closing == std::string_view::npos ? std::string_view{} : rest.substr(closing + 1);
  } else {
    const auto comma = rest.find(',');
    answer = rest.substr(0, comma);
    // The comma stays in `rest`, so "a," is refused just as "a,b" is.
    rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma);
    // Only blanks are trimmed here; a tab at the end stays part of the answer.
    const auto last = answer.find_last_not_of(' ');
    answer = last == std::string_view::npos ? std::string_view{} : answer.substr(0, last + 1);
  }
  if (!skip_white_space(rest).empty()) return std::nullopt;
  return std::string(answer);
}

void say(Console& console, std::string_view line) {
  ensure(write_line(console, line), sites::write_console, standard_output_name);
}

std::optional<std::string> read_answer(Console& console, std::string_view prompt) {
  for (;;) {
    const LineRead line =
        take(console.read_line(prompt, max_answer_length), sites::read_answer, standard_input_name);
    if (line.interrupted) return std::nullopt;
    // Must come before parse_answer, which could trim an overlong line down to a length that
    // passes.
    if (is_overlong(line.text)) return line.text;
    // An empty line gives an empty answer, not nothing, so it ends the loop as well.
    if (auto answer = parse_answer(line.text)) return answer;
    say(console, "");
    say(console, "Redo from start");
  }
}

}  // namespace velmext
