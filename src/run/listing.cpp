#include "run/listing.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "archive/directory.hpp"
#include "archive/output_name.hpp"
#include "platform/failure_sites.hpp"
#include "run/extraction_dialogue.hpp"
#include "run/tool.hpp"
#include "run/usage.hpp"

namespace velmext {

namespace {

// The name comes from outside the tool: on a terminal, shown as text.
void report(Console& console, std::string_view archive_name, std::string_view what) {
  std::string line("velmext: ");
  line.append(as_shown_in_diagnostic(console, archive_name)).append(": ").append(what).append(text_line_end);
  console.write_diagnostic(line);
}

}  // namespace

Listing read_listing(File& archive, const ListingContext& context) {
  const ArchiveDirectory directory(archive, {sites::list_entry_count, sites::list_record});
  Listing listing;
  std::vector<std::byte> head;
  std::vector<std::byte> samples;
  directory.for_each_record([&](int number, const DirectoryRecord& record) {
    EntryBytes entry;
    entry.number = number;
    entry.record = record;
    const ArchiveEntry range = decode_directory_record(entry.record);
    head.resize(entry_head_size(range));
    ensure(archive.read_at(range.start, head), sites::list_entry_head);
    if (starts_with_voc_signature(head) && head.size() < range.end - range.start) {
      // A Creative Voice File's duration needs all of its blocks.
      head.resize(range.end - range.start);
      ensure(archive.read_at(range.start, head), sites::list_entry_head);
    }
    entry.head = head;
    if (!starts_with_voc_signature(head)) {
      samples.resize(std::min<std::size_t>(range.end - range.start, analysed_size));
      if (samples.size() <= head.size()) {
        std::copy_n(head.begin(), samples.size(), samples.begin());
      } else {
        ensure(archive.read_at(range.start, samples), sites::list_entry_head);
      }
      entry.samples = samples;
    }
    listing.rows.push_back(describe_entry(entry, context));
  });
  listing.summary = summarize(listing.rows, context.archive_size, !context.option_code);
  return listing;
}

int list_archive(const RunRequest& request, Platform& platform) {
  const std::string& name = request.words.archive_name;
  const std::string stem = output_stem(name, request.output_dir);
  ListingContext context;
  context.output_stem = stem;
  context.option_code = check_option_word(request.words.option_word);
  context.decode = request.decode;
  std::vector<std::string> lines;
  try {
    const auto archive = open_archive_if_found(platform.files, name_to_look_up(request.words));
    if (!archive) {
      report(platform.console, name, "not found");
      return exit_archive_missing;
    }
    context.archive_size = take(archive->size(), sites::list_archive_size);
    const Listing listing = read_listing(*archive, context);
    lines = listing_lines(listing, listing_columns(context, listing.rows));
    ensure(archive->close(), sites::close_archive);
  } catch (const Failure& failure) {
    report(platform.console, name,
           std::string(message_of(failure.error)) + " (address " + address_of(failure.site) + ")");
    return exit_failure;
  }
  // Names come from outside the tool: on a terminal, controls in them are
  // shown as text, as everywhere else.
  for (std::string& line : lines) line = as_shown(platform.console, line);
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  return print_lines(platform.console, views);
}

}  // namespace velmext
