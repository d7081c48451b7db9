#include "run/extraction_dialogue.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "archive/directory.hpp"
#include "archive/entry_extraction.hpp"
#include "archive/output_name.hpp"
#include "platform/console.hpp"
#include "platform/failure_sites.hpp"
#include "platform/name_matching.hpp"
#include "run/archive_lookup.hpp"
#include "run/diagnostic_line.hpp"
#include "run/dialogue.hpp"
#include "run/dos_words.hpp"
#include "run/entry_selection.hpp"
#include "run/listing.hpp"
#include "run/listing_rows.hpp"
#include "run/quiet_console.hpp"
#include "run/run_outputs.hpp"
#include "run/tool.hpp"
#include "run/usage.hpp"

namespace velmext {

namespace {

// The run stops early at a break typed at a prompt; it is no failure.
struct BreakAtPrompt {};

std::string ask(Console& console, std::string_view prompt) {
  auto answer = read_answer(console, prompt);
  if (!answer) throw BreakAtPrompt{};
  return std::move(*answer);
}

void wait_for_user(Console& console) {
  ensure(console.write(hit_any_key), sites::write_console, standard_output_name);
  ensure(console.wait_for_key(), sites::wait_for_key, standard_input_name);
  ensure(console.write(line_break), sites::write_console, standard_output_name);
}

std::string ask_archive_name(Console& console) {
  std::string name = ask(console, archive_prompt);
  // Refused whole, never cut into the name of some other file.
  if (is_overlong(name)) throw Failure{ErrorKind::bad_file_name, sites::find_archive, name};
  return name;
}

OptionCode ask_option(Console& console) {
  for (const std::string_view line : option_menu_lines) say(console, line);
  for (;;) {
    const std::string answer = ask(console, option_prompt);
    if (answer.size() == 1) {  // an overlong line is no option either
      if (const auto code = OptionCode::from_char(answer[0])) return *code;
    }
  }
}

// Whether --decode writes every entry chosen as the sound it holds, so that
// the run needs no format.
bool every_entry_decodes(File& archive, const ArchiveDirectory& directory,
                         const std::optional<EntrySelection>& entries) {
  const std::uint64_t archive_size = take(archive.size(), sites::archive_size);
  bool all = true;
  directory.for_each_record([&](int number, const DirectoryRecord& record) {
    if (all && (!entries || entries->contains(number)))
      all = decodes_as_sound(archive, decode_directory_record(record), archive_size);
  });
  return all;
}

// A count below zero is shown as zero: the summary never states a negative
// count. With --no-clobber it also counts the outputs kept.
std::string summary_line(std::int16_t entry_count, std::string_view archive_name,
                         std::optional<std::size_t> kept = std::nullopt) {
  std::string line(" ");
  line += std::to_string(std::max<int>(entry_count, 0));
  line += " files extracted";
  if (kept) line += ", " + std::to_string(*kept) + " kept";
  line += " from ";
  line += archive_name;
  return line;
}

// The format a run writes into the headers: given, from the option word,
// from the archive's own suggestion (with the line that says so), or left
// to ask; none at all when every entry is decoded.
struct RunFormat {
  std::optional<OptionCode> code;
  bool ask = false;
  std::string announced;
};

// The format, or the exit status of an archive refused for the want of one.
std::variant<RunFormat, int> choose_format(const RunRequest& request, File& archive,
                                           const ArchiveDirectory& directory, Console& console,
                                           std::string_view name_on_disk) {
  RunFormat format;
  format.code = request.format;
  if (!format.code) format.code = check_option_word(request.words.option_word);
  if (format.code) return format;
  if (request.decode && every_entry_decodes(archive, directory, request.entries)) return format;
  if (request.suggested_format) {
    const analysis::Suggestion suggestion =
        suggest_for_archive(archive, directory, request.entries ? &*request.entries : nullptr);
    if (!suggestion.best) {
      report_about(console, name_on_disk, "no format could be suggested; give one");
      return exit_no_suggestion;
    }
    format.code = suggestion.best;
    format.announced = "Format " + option_text(*format.code) + ", suggested with " +
                       analysis::confidence_name(suggestion.confidence) + " confidence";
    return format;
  }
  // Only --decode lets a quiet run come this far without a format.
  if (request.quiet) return report_usage_error(console, quiet_needs_format);
  format.ask = true;
  return format;
}

// The entries of the opened archive written out, from the question for the
// option to the summary. Every output's path is formed, and checked against
// the run's archives and earlier outputs, before anything is written.
int extract_entries(const RunRequest& request, Platform& platform, const FoundArchive& found,
                    RunOutputs& run_outputs) {
  Console& console = platform.console;
  File& archive = *found.file;
  // Standard output shows the name as the tool forms it; standard error
  // names the file a script can open.
  const std::string& name_on_disk = found.path;
  const std::string shown_name = as_shown(console, found.shown_name);
  const ArchiveDirectory directory(archive, {sites::read_entry_count, sites::read_record});
  if (request.entries) {
    // Chosen entries the archive lacks stop the run before anything is written or asked.
    if (const auto missing = request.entries->first_missing(directory.entry_count())) {
      report_about(console, name_on_disk, missing_entry_text(*missing, directory.entry_count()));
      return exit_entry_missing;
    }
  }
  // The directory parts as on disk; an output directory not yet made keeps
  // the parts as given, as it is made.
  const std::optional<std::string> output_dir = outputs_directory(found, request.output_dir, request.parents);
  const std::string stem = outputs_stem(platform.files, found, output_dir);
  const NamedOutputs outputs =
      name_outputs(stem, request.name_template ? &*request.name_template : nullptr, directory.entry_count(),
                   request.entries ? &*request.entries : nullptr,
                   [&](int number) { return record_name(directory.record(number)); });
  if (outputs.refusal) {
    report_about(console, name_on_disk, *outputs.refusal);
    return exit_outputs_clash;
  }
  run_outputs.add_archive(name_on_disk);
  if (auto clash = run_outputs.clash(outputs.paths)) {
    // The names come from outside the tool: on a terminal, shown as text.
    clash->output = as_shown_in_diagnostic(console, clash->output);
    clash->other = as_shown_in_diagnostic(console, clash->other);
    report_about(console, name_on_disk, clash_text(*clash));
    return exit_outputs_clash;
  }
  auto chosen = choose_format(request, archive, directory, console, name_on_disk);
  if (const int* refused = std::get_if<int>(&chosen)) return *refused;
  RunFormat& format = std::get<RunFormat>(chosen);
  run_outputs.add_outputs(name_on_disk, outputs.paths);

  if (output_dir) {
    ensure(platform.files.find_or_create_directory(*output_dir), sites::output_directory,
           platform.files.output_directory_on_disk(*output_dir));
  }
  platform.files.sync_outputs(request.sync);
  if (format.ask) format.code = ask_option(console);

  // The run goes on as it always has; the warning only says what it meets.
  const std::uint64_t archive_size = take(archive.size(), sites::archive_size);
  if (const auto overrun = directory_overrun(directory.entry_count(), archive_size)) {
    tell_warning(console, name_on_disk, *overrun, request.quiet);
  }
  say(console, "");
  say(console, "Extracting from " + shown_name);
  if (!format.announced.empty()) say(console, format.announced);
  say(console, "");
  // Without a format every entry is decoded, and no header takes it.
  DecodeBuffers decode_buffers;
  const EntrySource source{archive, format.code.value_or(*OptionCode::from_char('1')), request.decode,
                           archive_size, &decode_buffers};
  std::size_t kept = 0;
  for (std::size_t k = 0; k < outputs.numbers.size(); ++k) {
    const std::string& output_name = outputs.paths[k];
    if (request.no_clobber && output_kept(platform.files, output_name)) {
      ++kept;
      continue;
    }
    const ArchiveEntry entry = decode_directory_record(directory.record(outputs.numbers[k]));
    ensure(write_line(console, "Writing " + as_shown(console, output_name) + "..."), sites::announce_output,
           standard_output_name);
    extract_entry(source, entry, output_name, platform.files);
  }
  // With --sync, the names on the disk too: once for all the outputs.
  if (!outputs.paths.empty()) {
    const std::string_view outputs_directory = split_path(outputs.paths.front()).directory;
    ensure(platform.files.flush_directories(), sites::flush_directories,
           platform.files.entry_on_disk(outputs_directory.empty() ? "." : outputs_directory));
  }
  say(console, "");
  const auto written = static_cast<std::int16_t>(outputs.numbers.size() - kept);
  say(console, summary_line(written, shown_name, request.no_clobber ? std::optional(kept) : std::nullopt));
  ensure(archive.close(), sites::close_archive);
  return exit_success;
}

void show_banner(Console& console) {
  ensure(console.clear_screen(), sites::clear_screen, standard_output_name);
  for (const std::string_view line : banner_lines) say(console, line);
}

// One archive's part of a run: from its name to its summary.
int extract_one(const RunRequest& request, Platform& platform, RunOutputs& run_outputs) {
  Console& console = platform.console;

  std::string looked_up = name_to_look_up(request.words);
  std::string archive_name = request.words.archive_name;
  if (archive_name.empty()) {
    looked_up = archive_name = ask_archive_name(console);
    if (request.parents && has_parent_part(looked_up)) {
      return report_usage_error(console, parents_refuse(looked_up));
    }
  }

  const FoundArchive found = find_archive(platform.files, looked_up, archive_name);
  if (!found.file) {
    say(console, "File " + as_shown(console, found.shown_name) + " not found!");
    tell_about(console, found.shown_name, "not found", request.quiet);
    return exit_archive_missing;
  }
  try {
    return extract_entries(request, platform, found, run_outputs);
  } catch (Failure& failure) {
    // The outputs put in place before it keep their names all the same.
    (void)platform.files.flush_directories();
    // A failure its site did not name concerns the archive.
    if (failure.subject.empty()) failure.subject = found.path;
    throw;
  }
}

// The dialogue's report on the output, and the line on the diagnostic
// channel where that adds to it. The key wait behind it is left out while
// further archives follow.
void report_failure(Console& console, const Failure& failure, bool quiet, bool wait_for_key) noexcept try {
  tell_failure(console, failure, quiet);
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
  if (!wait_for_key || !is_interactive(console)) return;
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
  return exit_break;
}

// `steps` with a break and every failure turned into the exit status, a
// failure reported once.
template <class Steps>
int run_reported(Console& console, bool quiet, bool last, Steps&& steps) {
  try {
    try {
      return steps();
    } catch (const BreakAtPrompt&) {
      return end_with_break(console);
    }
  } catch (const Failure& failure) {
    report_failure(console, failure, quiet, last);
    return exit_failure;
  } catch (...) {
    // Anything else, running out of memory say, ends the run the same way,
    // with everything on the way up (a raw terminal, a half-written output)
    // put right.
    report_failure(console, Failure{ErrorKind::device_io_error, sites::unexpected}, quiet, last);
    return exit_failure;
  }
}

// The run's own console: the platform's, or with --quiet one that shows nothing.
struct RunConsole {
  RunConsole(const RunRequest& request, Platform& platform)
      : quiet(platform.console), used{request.quiet ? quiet : platform.console, platform.files} {}
  QuietConsole quiet;
  Platform used;
};

}  // namespace

int extract_archive(RunRequest request, Platform& platform) {
  RunConsole run(request, platform);
  RunOutputs run_outputs([&platform](std::string_view path) { return platform.files.name_key(path); });
  return run_reported(run.used.console, request.quiet, true, [&] {
    show_banner(run.used.console);
    return extract_one(request, run.used, run_outputs);
  });
}

int extract_archives(RunRequest request, std::span<const CommandWords> archives, Platform& platform) {
  RunConsole run(request, platform);
  // Every archive of the run, so that no archive's output replaces another
  // archive, whether it comes before or after.
  RunOutputs run_outputs([&platform](std::string_view path) { return platform.files.name_key(path); });
  for (const CommandWords& archive : archives) {
    const std::string& looked_up = name_to_look_up(archive);
    const Result<bool> exists = platform.files.exists_matching(looked_up);
    if (exists.ok() && exists.value()) {
      run_outputs.add_archive(platform.files.path_on_disk(looked_up));
    }
  }
  int status = exit_success;
  for (std::size_t k = 0; k < archives.size(); ++k) {
    request.words = archives[k];
    const bool last = k + 1 == archives.size();
    status = std::max(status, run_reported(run.used.console, request.quiet, last, [&] {
                        if (k == 0) show_banner(run.used.console);
                        return extract_one(request, run.used, run_outputs);
                      }));
  }
  return status;
}

}  // namespace velmext
