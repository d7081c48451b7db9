/*
 * Works out the facts of each archive entry from bytes already read, and turns them into the text
 * lines of a listing. describe_entry makes one row from a directory record and the entry's first
 * bytes; summarize then adds the finished rows up, so it runs after them. For the text,
 * listing_columns pairs headings with cell functions, table_lines lays the cells out, and
 * summary_lines puts warnings, totals and the suggested format below. The steps share the optional
 * fields of a row: an empty one means the fact does not apply, and the cells show it as "-".
 */
#include "run/listing_rows.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "archive/entry_extraction.hpp"
#include "archive/output_name.hpp"
#include "run/archive_lookup.hpp"
#include "run/count_text.hpp"
#include "wave/wave_header.hpp"

namespace velmext {

namespace {

constexpr std::string_view column_gap = "  ";

// Counting from the later of the entry's start and the archive's end leaves out a gap between the
// two. In an archive of 100 bytes, an entry from 80 to 150 gives 50, and one from 120 to 150 gives
// 30, not 50.
std::uint32_t bytes_past(const ArchiveEntry& entry, std::uint64_t archive_size) {
  if (entry.end <= archive_size) return 0;
  return static_cast<std::uint32_t>(entry.end - std::max<std::uint64_t>(entry.start, archive_size));
}

// The cell functions share one signature because ListingColumn holds them as plain function
// pointers; they can capture nothing and see one row alone.
std::string number_cell(const ListingRow& row) { return std::to_string(row.number); }
std::string output_cell(const ListingRow& row) { return row.output_name; }
std::string start_cell(const ListingRow& row) { return std::to_string(row.start); }
std::string length_cell(const ListingRow& row) { return std::to_string(row.length); }
std::string past_end_cell(const ListingRow& row) { return std::to_string(row.past_end); }
std::string name_cell(const ListingRow& row) { return row.record_name.value_or("-"); }
// Three answers: "-" when no option code was applied to the row or it is no raw entry, otherwise
// whether the code fits.
std::string fits_cell(const ListingRow& row) { return row.fits ? (*row.fits ? "yes" : "no") : "-"; }

// The suggestion must be set; summary_lines checks that before the call.
void add_suggestion_lines(const ListingSummary& summary, std::vector<std::string>& lines) {
  const analysis::Suggestion& suggestion = *summary.suggestion;
  // Without a best format there is nothing for the entries to differ from, so no further line
  // follows.
  if (!suggestion.best) {
    lines.emplace_back("suggested: none; no raw entry holds enough sound to tell its format");
    return;
  }
  std::string line = "suggested: " + option_text(*suggestion.best) + "; next: ";
  line += suggestion.runner_up ? std::string("/") + suggestion.runner_up->digit() : std::string("-");
  line += "; confidence: ";
  line += analysis::confidence_name(suggestion.confidence);
  lines.push_back(std::move(line));
  // The two lists run in parallel: with scored_entries 2 and 5, entry_best[1] speaks of entry 5.
  // The loop stops at the shorter one, so neither is read past its end.
  for (std::size_t k = 0; k < suggestion.entry_best.size() && k < summary.scored_entries.size(); ++k) {
    const auto& own = suggestion.entry_best[k];
    if (own && *own != *suggestion.best) {
      lines.push_back("differs: entry " + std::to_string(summary.scored_entries[k]) + " fits " +
                      option_text(*own) + " best");
    }
  }
}

std::string seconds_cell(const ListingRow& row) {
  if (!row.milliseconds) return "-";
  // The remainder has one to three digits, so the padding count below cannot wrap. 61005
  // milliseconds leave 5, padded to "005", and the cell reads "61.005".
  std::string fraction = std::to_string(*row.milliseconds % 1000);
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::to_string(*row.milliseconds / 1000) + "." + fraction;
}

// What --decode makes of the Creative Voice File the entry holds.
void describe_decoding(ListingRow& row, VocBytes& whole, const ListingContext& context) {
  const VocSummary summary = summarize_voc(whole);
  // Kept for a failed decoding too, since decoding_note takes the reason from it.
  row.decoded = summary;
  if (summary.status != VocStatus::decoded) return;
  if (row.kind == EntryKind::damaged_voc) {
    // No sound block comes first (silence does, say), yet the sound has a
    // format: the one the decoder writes, with its codec's stored width.
    row.kind = EntryKind::voc;
    row.voc_format = {summary.format.rate, find_voc_codec(summary.codec)->stored_bits,
                      summary.format.channels, summary.codec};
  }
  // Rounded to the nearest millisecond: 0.0306 seconds become 31.
  row.milliseconds = static_cast<std::uint64_t>(std::llround(summary.seconds * 1000.0));
  // Without --decode a run writes the entry's stored bytes, so data_size keeps the value
  // describe_entry gave it; the duration above is shown either way. With it, the pad byte that
  // RIFF wants behind a chunk of odd size counts too.
  if (context.decode)
    row.data_size = static_cast<std::uint32_t>(summary.data_size + wave_pad_size(summary.data_size));
}

// The words kind_text puts behind a Creative Voice File's format.
std::string decoding_note(const ListingRow& row) {
  // Empty for a raw entry, and for one whose bytes were not all at hand to decode. Any other text
  // brings its own leading blank, as kind_text appends it directly.
  if (!row.decoded) return {};
  const VocStatus status = row.decoded->status;
  if (status == VocStatus::unsupported_codec)  // the refused block need not be the first
    return " (" + std::string(voc_status_name(status)) + " " + voc_codec_label(row.decoded->codec) + ")";
  if (status != VocStatus::decoded) return " (" + std::string(voc_status_name(status)) + ")";
  std::string note = row.decoded->mixed ? " mixed" : "";
  // Decoding stops at the archive's end, where a run reads zeros.
  if (row.decoded->cut && row.past_end > 0) note += " (cut at the end of the archive)";
  return note;
}

}  // namespace

// The signature size is the floor even for a shorter entry: one of 5 bytes still asks for all the
// bytes of the signature, because the comparison reads on past the entry's end.
std::size_t entry_head_size(const ArchiveEntry& entry) {
  const std::size_t length = entry.end - entry.start;
  return std::max(voc_signature_size, std::min(length, voc_probe_size));
}

ListingRow describe_entry(const EntryBytes& entry, const ListingContext& context) {
  const ArchiveEntry range = decode_directory_record(entry.record);
  ListingRow row;
  row.number = entry.number;
  row.output_name = make_output_name(context.output_stem, entry.number);
  row.start = range.start;
  row.length = range.end - range.start;
  row.past_end = bytes_past(range, context.archive_size);
  row.record_name = record_name(entry.record);

  // Starts as zeros, so a head shorter than the signature is compared as if zeros followed it.
  std::array<std::byte, voc_signature_size> first_bytes{};
  std::copy_n(entry.head.begin(), std::min(entry.head.size(), first_bytes.size()), first_bytes.begin());
  row.data_size = data_size_of(range, data_start_of(range, first_bytes));
  if (starts_with_voc_signature(first_bytes)) {
    // The head can reach past a short entry's end, so the probe is held to the entry's own length
    // and does not judge bytes that belong to something else.
    const auto format =
        probe_voc_format(entry.head.first(std::min<std::size_t>(entry.head.size(), row.length)));
    row.kind = format ? EntryKind::voc : EntryKind::damaged_voc;
    if (format) row.voc_format = *format;
    // Only the bytes that lie in the archive are decoded.
    if (entry.whole) {
      // Preferred over the head, which may hold just the beginning. With neither source complete,
      // the row stays without a decoding and without a duration.
      describe_decoding(row, *entry.whole, context);
    } else if (entry.head.size() >= row.length) {
      // The head is zero past the archive's end, and those zeros are no sound: with a length of 40
      // and a past_end of 10, the first 30 bytes are decoded.
      VocSpan held(entry.head.first(row.length - row.past_end));
      describe_decoding(row, held, context);
    }
  } else {
    row.scores = analysis::score_entry(entry.samples);
    // The samples may be only the first part of the entry, so the scores are given its full length
    // here.
    row.scores->length = row.length;
    // Without a code the duration and the fit stay empty; describe_under can fill them later, once
    // a format is chosen.
    if (context.option_code) describe_under(row, *context.option_code);
  }
  return row;
}

void describe_under(ListingRow& row, OptionCode code) {
  // Only raw rows have scores, so a Creative Voice File keeps the duration its blocks state.
  if (!row.scores) return;
  const std::uint64_t byte_rate = sample_format_for(code).byte_rate;
  // Half the divisor is added to round to nearest: 100 bytes at 22050 bytes a second give (100000
  // + 11025) / 22050 = 5, where plain division gives 4. The product is 64 bits wide because
  // data_size times 1000 can exceed 32.
  row.milliseconds = (std::uint64_t{row.data_size} * 1000 + byte_rate / 2) / byte_rate;
  row.fits = analysis::fits(*row.scores, code);
}

std::string option_text(OptionCode code) {
  const SampleFormat& format = sample_format_for(code);
  return std::string("/") + code.digit() + " (" + std::to_string(format.bits_per_sample) + " bit " +
         (format.channels == 1 ? "mono" : "stereo") + ", " + std::to_string(format.sample_rate) + " Hz)";
}

ListingSummary summarize(std::span<const ListingRow> rows, std::uint64_t archive_size, bool suggest,
                         std::optional<int> directory_entries) {
  ListingSummary summary;
  summary.entry_count = static_cast<int>(rows.size());
  summary.archive_size = archive_size;
  // Without directory_entries the rows are taken for the whole directory. listing_warnings turns
  // this sum back into an entry count, so the two formulas must change together.
  summary.directory_end =
      directory_start + std::uint64_t{directory_record_size} *
                            static_cast<std::uint64_t>(directory_entries.value_or(summary.entry_count));
  for (const ListingRow& row : rows) {
    summary.bytes_to_write += wave_header_size + row.data_size;
    // The start is tested as well because an empty entry behind the end has no bytes past it: 120
    // to 120 in an archive of 100 bytes gives a past_end of 0, yet it points outside.
    if (row.start > archive_size || row.past_end > 0) ++summary.entries_past_end;
  }
  if (suggest) {
    std::vector<analysis::FormatScores> scores;
    for (const ListingRow& row : rows) {
      if (!row.scores) continue;
      scores.push_back(*row.scores);
      // Pushed in step with the scores, so that an index into the suggestion's entry_best leads
      // back to the entry's number although rows without scores are skipped.
      summary.scored_entries.push_back(row.number);
    }
    summary.suggestion = analysis::suggest_format(scores);
  }
  return summary;
}

std::vector<ListingColumn> listing_columns(const ListingContext& context, std::span<const ListingRow> rows) {
  std::vector<ListingColumn> columns{
      {"entry", true, number_cell},  {"output", false, output_cell},    {"start", true, start_cell},
      {"length", true, length_cell}, {"past_end", true, past_end_cell},
  };
  const bool any_duration = std::any_of(rows.begin(), rows.end(),
                                        [](const ListingRow& row) { return row.milliseconds.has_value(); });
  // A decoded duration brings the column in without an option code; with a code it is there even
  // if every cell is "-".
  if (context.option_code || any_duration) columns.push_back({"seconds", true, seconds_cell});
  if (context.option_code) columns.push_back({"fits", false, fits_cell});
  columns.push_back({"kind", false, kind_text});
  columns.push_back({"name", false, name_cell});
  return columns;
}

std::string kind_text(const ListingRow& row) {
  switch (row.kind) {
    case EntryKind::raw:
      return "raw";
    case EntryKind::damaged_voc:
      return "voc?" + decoding_note(row);
    case EntryKind::voc:
      break;
  }
  const VocFormat& f = row.voc_format;
  return "voc " + std::to_string(f.sample_rate) + "Hz " + std::to_string(f.bits) + "bit " +
         std::to_string(f.channels) + "ch " + voc_codec_label(f.codec) + decoding_note(row);
}

std::vector<std::string> table_lines(std::span<const ListingRow> rows,
                                     std::span<const ListingColumn> columns) {
  // Row 0 holds the headings and row r + 1 the cells of rows[r]. The cells are filled column by
  // column, so a width is known before any line is put together.
  std::vector<std::vector<std::string>> cells(rows.size() + 1);
  std::vector<std::size_t> widths;
  for (const ListingColumn& column : columns) {
    cells[0].emplace_back(column.heading);
    for (std::size_t r = 0; r < rows.size(); ++r) cells[r + 1].push_back(column.cell(rows[r]));
    std::size_t width = 0;
    // Each line has just received its cell for this column, so back() is that cell, the heading
    // included.
    for (const auto& line : cells) width = std::max(width, line.back().size());
    widths.push_back(width);
  }
  std::vector<std::string> lines;
  for (const auto& line : cells) {
    std::string text;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) text += column_gap;
      const std::size_t pad = widths[c] - line[c].size();
      if (columns[c].right_aligned) text.append(pad, ' ');
      text += line[c];
      // A last column aligned left gets no padding, which keeps blanks off the line ends.
      if (!columns[c].right_aligned && c + 1 < columns.size()) text.append(pad, ' ');
    }
    lines.push_back(std::move(text));
  }
  return lines;
}

std::vector<std::string> listing_warnings(const ListingSummary& summary) {
  std::vector<std::string> warnings;
  if (summary.entries_past_end > 0) {
    warnings.push_back(
        count_of(static_cast<std::uint64_t>(summary.entries_past_end), "entry points", "entries point") +
        " past the end of the file" + std::string(not_an_archive));
  }
  // The whole directory, also when the rows are only some of its entries.
  const auto directory_entries =
      static_cast<int>((summary.directory_end - directory_start) / directory_record_size);
  if (auto overrun = directory_overrun(directory_entries, summary.archive_size)) {
    warnings.push_back(std::move(*overrun));
  }
  if (summary.refusal) warnings.push_back("a run refuses this archive: " + *summary.refusal);
  return warnings;
}

std::vector<std::string> summary_lines(const ListingSummary& summary) {
  std::vector<std::string> lines;
  for (const std::string& warning : listing_warnings(summary)) lines.push_back("warning: " + warning);
  lines.push_back("total: " + count_of(static_cast<std::uint64_t>(summary.entry_count), "entry", "entries") +
                  ", " + count_of(summary.bytes_to_write, "byte", "bytes") + " to write");
  // With no raw entry scored, the lines are left out even when a suggestion was asked for.
  if (summary.suggestion && !summary.scored_entries.empty()) add_suggestion_lines(summary, lines);
  return lines;
}

std::vector<std::string> listing_lines(const Listing& listing, std::span<const ListingColumn> columns) {
  std::vector<std::string> lines = table_lines(listing.rows, columns);
  for (std::string& line : summary_lines(listing.summary)) lines.push_back(std::move(line));
  return lines;
}

}  // namespace velmext
