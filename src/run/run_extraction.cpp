/*
 * Carries out one extraction from the banner to the closing summary and turns every way it can end
 * into an exit status. The steps run in a fixed order on an ExtractionRun, asking at the console
 * for a name or format the request lacks, then extracting entry by entry. Trouble travels up as
 * exceptions: a break at a prompt ends the run with success, while a Failure or anything else is
 * reported and ends it with the failure status.
 */
#include "run/run_extraction.hpp"

#include <algorithm>
#include <string>

#include "archive/entry_extraction.hpp"
#include "archive/output_name.hpp"
#include "platform/console.hpp"
#include "platform/failure_sites.hpp"
#include "run/archive_opening.hpp"
#include "run/command_line.hpp"
#include "run/dialogue.hpp"
#include "run/tool.hpp"

namespace velmext {

namespace {

// The run stops early at a break typed at a prompt; it is no failure.
struct BreakAtPrompt {};

// Returns only with an answer; a break leaves by exception, so callers need no case for it.
std::string ask(Console& console, std::string_view prompt) {
  auto answer = read_answer(console, prompt);
  if (!answer) throw BreakAtPrompt{};
  return std::move(*answer);
}

void wait_for_user(Console& console) {
  ensure(console.write(hit_any_key), sites::write_console);
  ensure(console.wait_for_key(), sites::wait_for_key);
  ensure(console.write(line_break), sites::write_console);
}

std::string ask_archive_name(Console& console) {
  std::string name = ask(console, archive_prompt);
  // Refused whole, never cut into the name of some other file.
  if (is_overlong(name)) throw Failure{ErrorKind::bad_file_name, sites::find_archive};
  return name;
}

// The menu appears once, the prompt again after each answer that is no option. Only a valid digit
// or an exception ends the loop. The size test also keeps answer[0] from being read on an empty
// line.
OptionCode ask_option(Console& console) {
  for (const std::string_view line : option_menu_lines) say(console, line);
  for (;;) {
    const std::string answer = ask(console, option_prompt);
    if (answer.size() == 1) {  // an overlong line is no option either
      if (const auto code = OptionCode::from_char(answer[0])) return *code;
    }
  }
}

// A count below zero is shown as zero: the summary never states a negative count.
std::string summary_line(std::int16_t entry_count, std::string_view archive_name) {
  std::string line(" ");
  // The type is spelled out because a 16-bit count and an int literal would not deduce to one. A
  // count of -3 gives " 0 files extracted from ", in step with the extraction loop, which then
  // does not run at all.
  line += std::to_string(std::max<int>(entry_count, 0));
  line += " files extracted from ";
  line += archive_name;
  return line;
}

int run_steps(RunRequest request, Platform& platform) {
  Console& console = platform.console;
  ensure(console.clear_screen(), sites::clear_screen);
  for (const std::string_view line : banner_lines) say(console, line);

  ExtractionRun run;
  run.archive_name = std::move(request.words.archive_name);
  if (run.archive_name.empty()) run.archive_name = ask_archive_name(console);
  // For messages only; the file is opened, and the outputs named, by the name as given.
  const std::string shown_name = as_shown(console, run.archive_name);

  run.archive = open_archive_if_found(platform.files, run.archive_name);
  // Returns its own status without a failure report. Coming before the output directory is made
  // and the format asked for, it leaves no new directory behind for a mistyped name.
  if (!run.archive) {
    say(console, "File " + shown_name + " not found!");
    return exit_archive_missing;
  }
  if (request.output_dir) {
    ensure(platform.files.find_or_create_directory(*request.output_dir), sites::output_directory);
  }
  run.output_stem = output_stem(run.archive_name, request.output_dir);
  run.option_code = check_option_word(request.words.option_word);
  // Reached with a missing option word as well as a wrong one: either leads to the menu instead of
  // an error.
  if (!run.option_code) run.option_code = ask_option(console);

  run.entry_count = take(read_entry_count(*run.archive), sites::read_entry_count);
  run.directory_cursor = directory_start;
  say(console, "");
  say(console, "Extracting from " + shown_name);
  say(console, "");
  // The cursor moves in step with the number, so entry n has its record at directory_start + (n -
  // 1) * directory_record_size; entry 3 lies two records in.
  for (run.entry_number = 1; run.entry_number <= run.entry_count; ++run.entry_number) {
    extract_entry({*run.archive, run.output_stem, *run.option_code, request.decode}, run.entry_number,
                  run.directory_cursor, platform);
    run.directory_cursor += directory_record_size;
  }
  say(console, "");
  say(console, summary_line(run.entry_count, shown_name));
  // Closed explicitly so that an error in closing still counts as a failure of the run.
  ensure(run.archive->close(), sites::close_archive);
  return exit_success;
}

// Must not throw, as it runs while a failure is being handled. The report goes to the diagnostic
// channel only when the console refuses it.
void report_failure(Console& console, const Failure& failure) noexcept try {
  std::string report(line_break);
  report += message_of(failure.error);
  report += " in module ";
  report += module_name;
  report += " at address ";
  report += address_of(failure.site);
  report += line_break;
  if (console.write(report) != ErrorKind::none) {
    console.write_diagnostic(report);
    return;
  }
  if (!is_interactive(console)) return;
  // Waits for a key only if the prompt for it could be written; otherwise the user would face a
  // silent halt.
  if (console.write(line_break) == ErrorKind::none && console.write(hit_any_key) == ErrorKind::none) {
    (void)console.wait_for_key();
    (void)console.write(line_break);
  }
} catch (...) {
  // Not even the report could be made; the exit status still tells.
}

int end_with_break(Console& console) {
  say(console, "*Break*");
  if (is_interactive(console)) wait_for_user(console);
  return exit_success;
}

}  // namespace

// Sets the words alone; every other part of the request keeps its default.
int run_extraction(std::string_view command_tail, Platform& platform) {
  RunRequest request;
  request.words = split_command_tail(command_tail);
  return run_extraction(std::move(request), platform);
}

int run_extraction(RunRequest request, Platform& platform) {
  try {
    // The inner try handles the break, so that an exception thrown while ending with a break still
    // reaches the outer handlers.
    try {
      return run_steps(std::move(request), platform);
    } catch (const BreakAtPrompt&) {
      return end_with_break(platform.console);
    }
  } catch (const Failure& failure) {
    report_failure(platform.console, failure);
    return exit_failure;
  } catch (...) {
    // Anything else, running out of memory say, ends the run the same way,
    // with everything on the way up (a raw terminal, a half-written output)
    // put right.
    report_failure(platform.console, Failure{ErrorKind::device_io_error, sites::unexpected});
    return exit_failure;
  }
}

}  // namespace velmext
