#include "run/listing.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/format_scores.hpp"
#include "archive/directory.hpp"
#include "archive/entry_bytes.hpp"
#include "archive/entry_extraction.hpp"
#include "platform/failure_sites.hpp"
#include "run/archive_lookup.hpp"
#include "run/diagnostic_line.hpp"
#include "run/listing_json.hpp"
#include "run/run_outputs.hpp"
#include "run/tool.hpp"
#include "run/usage.hpp"

namespace velmext {

namespace {

// The document's lines, without their LF.
std::vector<std::string> document_lines(std::string_view document) {
  std::vector<std::string> lines;
  while (!document.empty()) {
    const std::size_t end = document.find('\n');
    lines.emplace_back(document.substr(0, end));
    if (end == std::string_view::npos) break;
    document.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace

Listing read_listing(File& archive, const ArchiveDirectory& directory, const ListingContext& context,
                     const EntrySelection* entries) {
  Listing listing;
  std::vector<std::byte> head;
  std::vector<std::byte> samples;
  directory.for_each_record([&](int number, const DirectoryRecord& record) {
    if (entries && !entries->contains(number)) return;
    EntryBytes entry;
    entry.number = number;
    entry.record = record;
    const ArchiveEntry range = decode_directory_record(entry.record);
    head.resize(entry_head_size(range));
    ensure(archive.read_at(range.start, head), sites::list_entry_head);
    entry.head = head;
    // A Creative Voice File's duration needs all of its blocks, read as the
    // decoder walks them.
    std::optional<ArchiveEntryBytes> whole;
    if (starts_with_voc_signature(head)) {
      whole.emplace(archive, entry_within(range, context.archive_size), sites::list_entry_head);
      entry.whole = &*whole;
    }
    if (!starts_with_voc_signature(head)) {
      samples.resize(std::min<std::size_t>(range.end - range.start, analysis::analysed_size));
      if (samples.size() <= head.size()) {
        std::copy_n(head.begin(), samples.size(), samples.begin());
      } else {
        ensure(archive.read_at(range.start, samples), sites::list_entry_head);
      }
      entry.samples = samples;
    }
    listing.rows.push_back(describe_entry(entry, context));
  });
  listing.summary = summarize(listing.rows, context.archive_size, !context.option_code,
                              std::max<int>(directory.entry_count(), 0));
  return listing;
}

analysis::Suggestion suggest_for_archive(File& archive, const ArchiveDirectory& directory,
                                         const EntrySelection* entries) {
  ListingContext context;
  context.archive_size = take(archive.size(), sites::list_archive_size);
  const Listing listing = read_listing(archive, directory, context, entries);
  return listing.summary.suggestion.value_or(analysis::Suggestion{});
}

namespace {

// The rows' outputs as --name names them, and why a run would refuse them.
void name_rows(Listing& listing, std::string_view stem, const OutputNameTemplate& name_template,
               int entry_count, FileSystem& files) {
  std::map<int, ListingRow*> rows;
  for (ListingRow& row : listing.rows) rows[row.number] = &row;
  const NamedOutputs named = name_outputs(stem, &name_template, entry_count, nullptr, [&](int number) {
    const auto row = rows.find(number);
    return row == rows.end() ? std::nullopt : row->second->record_name;
  });
  std::vector<std::string> paths;
  for (std::size_t k = 0; k < named.numbers.size(); ++k) {
    const auto row = rows.find(named.numbers[k]);
    if (row == rows.end()) continue;
    row->second->output_name = named.paths[k];
    paths.push_back(named.paths[k]);
  }
  if (named.refusal) listing.summary.refusal = named.refusal;
  if (const auto clash =
          RunOutputs([&files](std::string_view path) { return files.name_key(path); }).clash(paths);
      clash && !listing.summary.refusal) {
    listing.summary.refusal = clash_text(*clash);
  }
}

}  // namespace

std::variant<OpenedListing, int> open_listing(const RunRequest& request, ListingContext& context,
                                              Platform& platform, std::string& name_on_disk,
                                              std::string& stem) {
  OpenedListing opened;
  opened.found = find_archive(platform.files, name_to_look_up(request.words), request.words.archive_name);
  name_on_disk = opened.found.path;
  if (!opened.found.file) {
    report_about(platform.console, name_on_disk, "not found");
    return exit_archive_missing;
  }
  File& archive = *opened.found.file;
  stem = outputs_stem(platform.files, opened.found,
                      outputs_directory(opened.found, request.output_dir, request.parents));
  context.output_stem = stem;
  context.archive_size = take(archive.size(), sites::list_archive_size);
  const ArchiveDirectory directory(archive, {sites::list_entry_count, sites::list_record});
  // The entries chosen are kept here, before any form is made, so that
  // every form shows the same rows.
  if (request.entries) {
    if (const auto missing = request.entries->first_missing(directory.entry_count())) {
      report_about(platform.console, name_on_disk, missing_entry_text(*missing, directory.entry_count()));
      return exit_entry_missing;
    }
  }
  opened.listing = read_listing(archive, directory, context, request.entries ? &*request.entries : nullptr);
  if (request.name_template)
    name_rows(opened.listing, stem, *request.name_template, directory.entry_count(), platform.files);
  if (request.no_clobber) {
    for (ListingRow& row : opened.listing.rows) row.kept = output_kept(platform.files, row.output_name);
  }
  opened.entry_count = std::max<int>(directory.entry_count(), 0);
  return opened;
}

int report_on_diagnostic_channel(Console& console, const Failure& failure, std::string_view name_on_disk) {
  // What such a run prints is all that goes to standard output, so its
  // failures go to standard error wherever that is.
  const std::string_view subject = failure.subject.empty() ? name_on_disk : std::string_view(failure.subject);
  console.write_diagnostic(
      diagnostic_line(as_shown_in_diagnostic(console, subject), failure_reason(failure)));
  return exit_failure;
}

namespace {

// One listing of a run. Among several, --list heads each with a line that
// names the archive, a blank line between them, and --json writes each
// document on a line of its own. A failure to print sets `output_failed`.
int list_one(const RunRequest& request, Platform& platform, bool among_several, bool& printed_before,
             bool& output_failed) {
  ListingContext context;
  context.option_code = request.format ? request.format : check_option_word(request.words.option_word);
  context.decode = request.decode;
  std::vector<std::string> lines;
  std::string name_on_disk;
  std::string stem;
  try {
    auto opened = open_listing(request, context, platform, name_on_disk, stem);
    if (const int* refused = std::get_if<int>(&opened)) return *refused;
    const FoundArchive& found = std::get<OpenedListing>(opened).found;
    File& archive = *found.file;
    Listing& listing = std::get<OpenedListing>(opened).listing;
    if (context.option_code) {
      listing.format = ListingFormat{*context.option_code, false};
    } else if (request.suggested_format && listing.summary.suggestion && listing.summary.suggestion->best) {
      // Under the suggested format, as a run with --format auto writes them.
      context.option_code = listing.summary.suggestion->best;
      listing.format = ListingFormat{*context.option_code, true};
      for (ListingRow& row : listing.rows) describe_under(row, *context.option_code);
    }
    if (request.json) {
      const std::string document = listing_json(listing, found.path, found.shown_name);
      lines = among_several ? std::vector<std::string>{json_line(document)} : document_lines(document);
    } else {
      lines = listing_lines(listing, listing_columns(context, listing.rows));
      if (among_several) lines.insert(lines.begin(), "==> " + found.shown_name + " <==");
      if (among_several && printed_before) lines.insert(lines.begin(), "");
    }
    ensure(archive.close(), sites::close_archive);
  } catch (const Failure& failure) {
    return report_on_diagnostic_channel(platform.console, failure, name_on_disk);
  }
  // Names come from outside the tool: on a terminal, controls in them are
  // shown as text, as everywhere else. The JSON document holds no control
  // byte to show (its strings escape them), and stays valid JSON.
  if (!request.json) {
    for (std::string& line : lines) line = as_shown(platform.console, line);
  }
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  printed_before = true;
  const int status = print_lines(platform.console, views);
  output_failed = status != exit_success;
  return status;
}

}  // namespace

int list_archives(RunRequest request, std::span<const CommandWords> archives, Platform& platform) {
  bool printed_before = false;
  bool output_failed = false;
  if (archives.empty()) return list_one(request, platform, false, printed_before, output_failed);
  int status = exit_success;
  for (const CommandWords& archive : archives) {
    request.words = archive;
    status = std::max(status, list_one(request, platform, true, printed_before, output_failed));
    // Standard output is gone: nothing more can be shown.
    if (output_failed) break;
  }
  return status;
}

}  // namespace velmext
