// Typed lines and keys: the answer rules and the line editor never fail,
// never keep more than the limit, and never lose track of the cursor.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/line_editor.hpp"
#include "run/dialogue.hpp"

namespace {

// A rejected line passes. An accepted answer may not outgrow its line, and the further rules
// depend on whether the first character after blanks is a quote: only a quoted answer may hold a
// comma, and it may hold no quote.
void check_answer(std::string_view line) {
  const auto answer = velmext::parse_answer(line);
  if (!answer) return;
  if (answer->size() > line.size()) std::abort();
  const auto start = line.find_first_not_of(" \t\n");
  const bool quoted = start != std::string_view::npos && line[start] == '"';
  if (!quoted) {
    if (answer->find(',') != std::string::npos) std::abort();
    if (!answer->empty() && (answer->back() == ' ' || (*answer)[0] == ' ' || (*answer)[0] == '\t'))
      std::abort();
  } else if (answer->find('"') != std::string::npos) {
    std::abort();
  }
}

void check_editor(std::string_view keys) {
  constexpr std::size_t limit = 16;
  velmext::KeyDecoder decoder;
  velmext::LineEditor editor(limit);
  for (const char c : keys) {
    const auto key = decoder.feed(static_cast<unsigned char>(c));
    if (!key) continue;
    const velmext::EditStep step = editor.apply(*key);
    if (editor.text().size() > limit || editor.cursor() > editor.text().size()) std::abort();
    // Editing goes on after a suspend, as once the tool resumes.
    if (step.outcome != velmext::EditStep::Outcome::editing &&
        step.outcome != velmext::EditStep::Outcome::suspended)
      return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check_answer(bytes);
  check_editor(bytes);
  return 0;
}
