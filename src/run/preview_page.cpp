/*
 * Lists one archive with decoding on, checks how much its page would hold, writes the page and
 * prints its path. The listing's rows drive the work: they become the page's facts, and the page
 * writer then asks for each entry's bytes by row index, which are read from the archive at that
 * moment. The archive therefore stays open until the page is written. The size limit is checked
 * before a directory is made, and a clash with the archive before the page is opened. A Failure
 * thrown on the way ends in one outer handler that turns it into the exit status.
 */
#include "run/preview_page.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "archive/decoded_entry.hpp"
#include "archive/directory.hpp"
#include "archive/entry_bytes.hpp"
#include "archive/entry_extraction.hpp"
#include "decode/voc_decoder.hpp"
#include "platform/failure_sites.hpp"
#include "preview/page.hpp"
#include "run/archive_lookup.hpp"
#include "run/listing.hpp"
#include "run/tool.hpp"
#include "run/usage.hpp"
#include "wave/wave_header.hpp"

namespace velmext {

namespace {

// Kept in 64 bits so that a limit in MiB times this does not wrap: 4096 MiB would come to 0 in 32
// bits.
constexpr std::uint64_t mebibyte = 1024 * 1024;
// The page goes to its file in writes of about this size.
constexpr std::size_t page_write_size = 1024 * 1024;

// A file in memory: a decoded entry is written into it as into an output,
// so that the page plays exactly what --decode writes.
class MemoryFile final : public File {
 public:
  // A read past the end succeeds and gives zeros: with 10 bytes held, reading 8 from offset 6
  // gives the last 4 bytes and then 4 zeros.
  Status read_at(std::uint64_t offset, std::span<std::byte> out) override {
    std::fill(out.begin(), out.end(), std::byte{0});
    if (offset < bytes_.size()) {
      const auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(offset);
      std::copy_n(from, std::min<std::uint64_t>(out.size(), bytes_.size() - offset), out.begin());
    }
    return ErrorKind::none;
  }
  // Grows the file when the write ends past its present size. A gap before the offset is filled
  // with zeros, so pieces may arrive in either order.
  Status write_at(std::uint64_t offset, std::span<const std::byte> data) override {
    if (bytes_.size() < offset + data.size()) bytes_.resize(offset + data.size());
    std::copy(data.begin(), data.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    return ErrorKind::none;
  }
  CopyStatus copy_from(File& source, std::uint64_t source_offset, std::uint64_t target_offset,
                       std::uint64_t length) override {
    // The resize must come before the span is taken, since growing the vector can move its storage
    // and leave the span dangling. Only reading the source can fail here.
    if (bytes_.size() < target_offset + length) bytes_.resize(target_offset + length);
    return {source.read_at(source_offset,
                           std::span(bytes_).subspan(static_cast<std::size_t>(target_offset), length)),
            ErrorKind::none};
  }
  Result<std::uint64_t> size() override { return std::uint64_t{bytes_.size()}; }
  Status close() override { return ErrorKind::none; }

  // Moves the contents out, so this is the last call to make on the file.
  std::vector<std::byte> take_bytes() { return std::move(bytes_); }

 private:
  std::vector<std::byte> bytes_;
};

bool is_creative_voice(const ListingRow& row) { return row.kind != EntryKind::raw; }

// An entry whose decoding ended with another status counts as not decoded, and the page gets its
// stored samples instead.
bool plays_decoded(const ListingRow& row) { return row.decoded && row.decoded->status == VocStatus::decoded; }

// The bytes the page holds for an entry: its whole WAV as --decode writes
// it, or the samples a run copies behind the header.
std::uint64_t bytes_held(const ListingRow& row) {
  // The data size is widened to 64 bits before the header is added, so the sum cannot wrap.
  return plays_decoded(row) ? wave_header_size + std::uint64_t{row.data_size} : row.data_size;
}

// The end is exclusive: start 100 and length 50 give 100 to 150. It still counts the bytes past
// the archive's end, which the decoding path takes off again.
ArchiveEntry range_of(const ListingRow& row) { return {row.start, row.start + row.length}; }

// Takes the same branch as bytes_held, through plays_decoded. If the two differed, the size check
// would count other bytes than the page gets.
std::vector<std::byte> entry_bytes(File& archive, const ListingRow& row) {
  const ArchiveEntry entry = range_of(row);
  if (plays_decoded(row)) {
    // The bytes that lie in the archive, as the listing decoded them.
    ArchiveEntryBytes whole(archive, {entry.start, entry.end - row.past_end}, sites::read_voc_entry);
    MemoryFile wave;
    std::vector<std::byte> chunk;
    write_decoded_entry(wave, archive, entry.start, whole, summarize_voc(whole), chunk);
    return wave.take_bytes();
  }
  // The entry's first bytes decide where its samples start, so they are read before the samples'
  // range is known. An entry without samples skips the second read and gives an empty vector.
  std::array<std::byte, voc_signature_size> first_bytes{};
  ensure(archive.read_at(entry.start, first_bytes), sites::list_entry_head);
  const std::uint32_t data_start = data_start_of(entry, first_bytes);
  std::vector<std::byte> samples(data_size_of(entry, data_start));
  if (!samples.empty()) ensure(archive.read_at(data_start, samples), sites::list_entry_head);
  return samples;
}

// "velmext [--decode] [-o DIR [--parents]] [-e LIST] NAME /N", each word as a shell reads
// it back, for each option.
std::array<std::string, 7> command_lines(const RunRequest& request, bool any_creative_voice) {
  std::string words = "velmext";
  if (any_creative_voice) words += " --decode";
  if (request.output_dir) words.append(" -o ").append(preview::shell_word(*request.output_dir));
  if (request.output_dir && request.parents) words += " --parents";
  if (request.entries) {
    std::string list;
    // Ranges are joined by commas, and a range of one entry is written as a single number: 1 to 3
    // and 7 to 7 give "1-3,7".
    for (const EntrySelection::Range& range : request.entries->ranges()) {
      if (!list.empty()) list += ',';
      list += std::to_string(range.low);
      if (range.high != range.low) list.append("-").append(std::to_string(range.high));
    }
    words.append(" -e ").append(list);
  }
  std::string name = name_to_look_up(request.words);
  if (name.starts_with('-')) words += " --";
  // A first word of one "/" alone would be the option word.
  if (name.starts_with('/') && name.find('/', 1) == std::string::npos) name.insert(0, 1, '/');
  // Quoting comes last so that it covers an added slash: "/song" has become "//song" by now, while
  // "/a/song" has a second slash and stays as it is.
  words.append(" ").append(preview::shell_word(name));
  std::array<std::string, 7> lines;
  for (const SampleFormat& format : sample_formats) {
    const OptionCode code = *OptionCode::from_char(format.option_code);
    // Each line is stored under its option code's own index, so the order of sample_formats does
    // not matter. The dereference above relies on each format's option code being valid.
    lines[code.index()] = words;
    lines[code.index()].append(" /").push_back(code.digit());
  }
  return lines;
}

preview::Facts page_facts(const RunRequest& request, const Listing& listing, std::string_view name_on_disk,
                          int entry_count) {
  preview::Facts facts;
  facts.archive_name = name_on_disk;
  facts.archive_size = listing.summary.archive_size;
  facts.entry_count = entry_count;
  if (const auto& suggestion = listing.summary.suggestion; suggestion && suggestion->best) {
    facts.suggested = suggestion->best;
    facts.runner_up = suggestion->runner_up;
    facts.confidence = analysis::confidence_name(suggestion->confidence);
  }
  for (const std::string& line : summary_lines(listing.summary)) {
    if (line.starts_with("warning: ") || line.starts_with("differs: ")) facts.warnings.push_back(line);
  }
  // The format given in the request wins, then the option word, then the suggestion, and "1" when
  // there is none of these.
  const auto chosen = request.format ? request.format : check_option_word(request.words.option_word);
  facts.selected = chosen ? *chosen : facts.suggested.value_or(*OptionCode::from_char('1'));
  facts.commands =
      command_lines(request, std::any_of(listing.rows.begin(), listing.rows.end(), is_creative_voice));
  // Entries are added in row order, because the page writer's index k is later used directly on
  // listing.rows.
  for (const ListingRow& row : listing.rows) {
    facts.entries.push_back({row.number, row.record_name.value_or(""), row.start, row.length, kind_text(row),
                             plays_decoded(row)});
  }
  return facts;
}

// Writes the page as an output: a failure leaves its name as it was.
void write_page_file(const preview::Facts& facts, const Listing& listing, File& archive,
                     std::string_view page_name, FileSystem& files) {
  const auto page = take(files.open_output(page_name), sites::open_output);
  std::uint64_t at = 0;
  std::string pending;
  // The offset moves on only after a write succeeded, since ensure throws otherwise. With each
  // flush the text starts again from empty.
  const auto flush = [&] {
    ensure(page->write_at(at, std::as_bytes(std::span(pending))), sites::copy_samples);
    at += pending.size();
    pending.clear();
  };
  preview::write_page(
      facts, [&](std::size_t k) { return entry_bytes(archive, listing.rows[k]); },
      [&](std::string_view text) {
        pending.append(text);
        if (pending.size() >= page_write_size) flush();
      });
  // Writes what remains below the threshold. Closing comes next, and the directories are flushed
  // only after the page is closed.
  flush();
  ensure(page->close(), sites::close_output);
  ensure(files.flush_directories(), sites::flush_directories);
}

}  // namespace

int preview_archive(const RunRequest& request, Platform& platform) {
  std::string name_on_disk;
  std::string stem;
  std::string page_on_disk;
  std::string page_entry;
  ListingContext context;
  // Without this the rows would carry no decoded result, and voices would be handled as stored
  // samples.
  context.decode = true;
  try {
    auto opened = open_listing(request, context, platform, name_on_disk, stem);
    if (const int* refused = std::get_if<int>(&opened)) return *refused;
    File& archive = *std::get<OpenedListing>(opened).found.file;
    const Listing& listing = std::get<OpenedListing>(opened).listing;
    const int entry_count = std::get<OpenedListing>(opened).entry_count;

    // Each entry counts with the larger of its stored length and the bytes the page holds, so a
    // long entry that yields little sound still counts in full. A sum exactly at the limit passes.
    std::uint64_t held = 0;
    for (const ListingRow& row : listing.rows) held += std::max<std::uint64_t>(row.length, bytes_held(row));
    const std::uint32_t max_mib = request.preview_max_mib.value_or(default_preview_max_mib);
    if (held > max_mib * mebibyte) {
      report_about(platform.console, name_on_disk,
                   "the entries hold " + std::to_string(held) + " bytes, more than the preview's " +
                       std::to_string(max_mib) + " MiB; --preview-max=MIB allows more");
      return exit_preview_too_large;
    }

    const preview::Facts facts =
        page_facts(request, listing, std::get<OpenedListing>(opened).found.shown_name, entry_count);
    // The page goes where the outputs would, --parents' directories too.
    const std::optional<std::string> output_dir =
        outputs_directory(std::get<OpenedListing>(opened).found, request.output_dir, request.parents);
    // An explicit page name is used as given, so the outputs' directory is made only for the
    // default name.
    if (output_dir && !request.preview_page) {
      ensure(platform.files.find_or_create_directory(*output_dir), sites::output_directory,
             platform.files.output_directory_on_disk(*output_dir));
    }
    const std::string page_name = request.preview_page.value_or(stem + ".html");
    page_on_disk = platform.files.path_on_disk(page_name);
    // Standard error names the entry a script would open: the page's name as
    // the disk spells an entry already there.
    page_entry = platform.files.entry_on_disk(page_name);
    const std::string& archive_path = std::get<OpenedListing>(opened).found.path;
    // Asked before the page is opened, since writing it over the archive would destroy the source
    // of its own samples.
    if (take(platform.files.same_file(page_name, archive_path), sites::open_output, page_entry)) {
      report_about(platform.console, name_on_disk,
                   "its output " + as_shown_in_diagnostic(platform.console, page_entry) +
                       " would replace the archive " +
                       as_shown_in_diagnostic(platform.console, archive_path));
      return exit_outputs_clash;
    }
    platform.files.sync_outputs(request.sync);
    try {
      write_page_file(facts, listing, archive, page_name, platform.files);
    } catch (Failure& failure) {
      // Failures at the two archive reading sites keep their empty subject; others without one get
      // the page's name. The catch is by reference, so the rethrown failure carries the change to
      // the outer handler.
      if (failure.subject.empty() && failure.site != sites::list_entry_head &&
          failure.site != sites::read_voc_entry)
        failure.subject = page_entry;
      throw;
    }
    ensure(archive.close(), sites::close_archive);
  } catch (const Failure& failure) {
    return report_on_diagnostic_channel(platform.console, failure, name_on_disk);
  }
  if (request.quiet) return exit_success;
  const std::string shown = as_shown(platform.console, page_on_disk);
  const std::array<std::string_view, 1> lines{shown};
  // The page is already complete here, so only the printing of its path decides the status.
  return print_lines(platform.console, lines);
}

}  // namespace velmext
