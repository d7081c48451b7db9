#include "run/dialogue.hpp"

#include "platform/failure_sites.hpp"
#include "run/answer_rules.hpp"

namespace velmext {

void say(Console& console, std::string_view line) { ensure(write_line(console, line), sites::write_console); }

std::optional<std::string> read_answer(Console& console, std::string_view prompt) {
  for (;;) {
    const LineRead line = take(console.read_line(prompt, max_answer_length), sites::read_answer);
    if (line.interrupted) return std::nullopt;
    if (is_overlong(line.text)) return line.text;
    if (auto answer = parse_answer(line.text)) return answer;
    say(console, "");
    say(console, "Redo from start");
  }
}

}  // namespace velmext
