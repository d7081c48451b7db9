/*
 * Puts failures and warnings into single lines and writes them to the diagnostic channel.
 * tell_failure forms the reason and passes it to tell_about, which, like tell_warning, asks
 * diagnostics_add_to_output before it formats anything. The three tell functions swallow every
 * exception, so a line that cannot be made does not disturb the run.
 */
#include "run/diagnostic_line.hpp"

namespace velmext {

std::string failure_reason(const Failure& failure) {
  // Built first because both results use it: alone, or in brackets behind the cause.
  std::string dialogue_words(message_of(failure.error));
  dialogue_words += " at ";
  dialogue_words += address_of(failure.site);
  if (failure.error.cause().empty()) return dialogue_words;
  std::string reason(failure.error.cause());
  reason += " (";
  reason += dialogue_words;
  reason += ')';
  return reason;
}

std::string diagnostic_line(std::string_view name, std::string_view reason) {
  std::string line("velmext: ");
  if (!name.empty()) line.append(name).append(": ");
  line.append(reason).push_back('\n');
  return line;
}

std::string warning_line(std::string_view name, std::string_view text) {
  std::string line("velmext: warning: ");
  line.append(name).append(": ").append(text).push_back('\n');
  return line;
}

bool diagnostics_add_to_output(const Console& console, bool quiet) {
  return quiet || !console.diagnostics_join_output();
}

void tell_about(Console& console, std::string_view name, std::string_view reason, bool quiet) noexcept try {
  if (!diagnostics_add_to_output(console, quiet)) return;
  console.write_diagnostic(diagnostic_line(as_shown_in_diagnostic(console, name), reason));
} catch (...) {
  // Out of memory for one line: the exit status still tells.
}

// The reason is formed before tell_about is entered, out of reach of its handler, so this function
// needs one too.
void tell_failure(Console& console, const Failure& failure, bool quiet) noexcept try {
  tell_about(console, failure.subject, failure_reason(failure), quiet);
} catch (...) {
}

void tell_warning(Console& console, std::string_view name, std::string_view text, bool quiet) noexcept try {
  if (!diagnostics_add_to_output(console, quiet)) return;
  console.write_diagnostic(warning_line(as_shown_in_diagnostic(console, name), text));
} catch (...) {
}

}  // namespace velmext
