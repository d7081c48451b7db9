// What --list shows: the facts of each entry, worked out from the bytes a
// listing reads, and the lines they make. Pure; the reading is elsewhere.
//
// To show more, add a field to ListingRow (or ListingSummary), fill it in
// describe_entry (or summarize), and add a ListingColumn to listing_columns
// (or a line to summary_lines).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/format_scores.hpp"
#include "analysis/suggestion.hpp"
#include "archive/directory.hpp"
#include "decode/voc_decoder.hpp"
#include "wave/sample_format.hpp"

namespace velmext {

// What every row of one listing shares.
struct ListingContext {
  std::string_view output_stem;  // outputs are named after it, as a run names them
  std::uint64_t archive_size = 0;
  std::optional<OptionCode> option_code;  // with one, raw entries get a duration
  bool decode = false;                    // sizes as --decode writes Creative Voice File entries
};

// One entry as the listing reads it.
struct EntryBytes {
  int number = 0;  // 1 to the entry count
  DirectoryRecord record;
  // The entry's first entry_head_size() bytes, zero past the archive's end,
  // as a run reads them.
  std::span<const std::byte> head;
  // For an entry that begins with the Creative Voice File signature, its
  // bytes that lie in the archive, read as its blocks are decoded; without
  // it, the head is decoded when it holds them all.
  VocBytes* whole = nullptr;
  // For an entry without the signature: its first bytes, up to
  // analysis::analysed_size, which the format analysis reads.
  std::span<const std::byte> samples;
};

// How many bytes from an entry's start EntryBytes::head holds: the 19 a run
// compares with the signature, or as much of the entry as a Creative Voice
// File probe looks at, whichever is more.
std::size_t entry_head_size(const ArchiveEntry& entry);

enum class EntryKind {
  raw,          // no Creative Voice File signature
  voc,          // the signature, a sound header and a first sound block
  damaged_voc,  // the signature, but the header or the first sound block is damaged
};

struct ListingRow {
  int number = 0;
  std::string output_name;
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  std::uint32_t past_end = 0;   // bytes of the entry behind the archive's end
  std::uint32_t data_size = 0;  // sample bytes a run writes behind the header
  EntryKind kind = EntryKind::raw;
  VocFormat voc_format;                    // for kind voc
  std::optional<VocSummary> decoded;       // for an entry with the signature: what --decode makes of it
  std::optional<std::string> record_name;  // the record's first 16 bytes, when they are text
  // A raw entry's duration under the option code; a Creative Voice File's as
  // its blocks state it, when they can be decoded.
  std::optional<std::uint64_t> milliseconds;
  std::optional<analysis::FormatScores> scores;  // for a raw entry: how well each format fits it
  std::optional<bool> fits;                      // for a raw entry, with an option code: whether it fits that
  bool kept = false;  // with --no-clobber: its output is there already, and a run keeps it
};

ListingRow describe_entry(const EntryBytes& entry, const ListingContext& context);

// A raw entry's row as under `code`: its duration and whether it fits.
void describe_under(ListingRow& row, OptionCode code);

// "/4 (8 bit mono, 22050 Hz)".
std::string option_text(OptionCode code);

struct ListingSummary {
  int entry_count = 0;               // the entries listed
  std::uint64_t bytes_to_write = 0;  // headers and samples of every output
  int entries_past_end = 0;          // entries that begin or end past the archive's end
  std::uint64_t directory_end = 0;   // where the header and the records of the entries end
  std::uint64_t archive_size = 0;
  // Which format fits the raw entries best; asked for without an option code.
  std::optional<analysis::Suggestion> suggestion;
  std::vector<int> scored_entries;  // the entry number behind each of the suggestion's entry_best
  // Why a run refuses the archive's outputs as --name names them.
  std::optional<std::string> refusal;
};

// `directory_entries`: the archive's entry count, when the rows are only
// some of its entries; the directory's end follows from it.
ListingSummary summarize(std::span<const ListingRow> rows, std::uint64_t archive_size, bool suggest = false,
                         std::optional<int> directory_entries = std::nullopt);

// The format a listing's durations are under, and whether the archive's
// suggestion named it (--format auto) or the command line did.
struct ListingFormat {
  OptionCode code;
  bool suggested = false;
};

struct Listing {
  std::vector<ListingRow> rows;
  ListingSummary summary;
  std::optional<ListingFormat> format;
};

struct ListingColumn {
  std::string_view heading;  // one word
  bool right_aligned = false;
  std::string (*cell)(const ListingRow& row) = nullptr;
};

// entry, output, start, length, past_end, seconds (with an option code, or
// when a row has a decoded duration), fits (with an option code), kind, name.
std::vector<ListingColumn> listing_columns(const ListingContext& context, std::span<const ListingRow> rows);

// "raw"; "voc 22050Hz 8bit 1ch pcm" as the first sound block states it (or,
// when another block comes first, as the decoder finds it), followed by
// "mixed" when later blocks change the format, or by the reason in
// parentheses when --decode would leave the entry as stored, naming the
// codec it does not decode ("(unsupported codec codec512)"), or by
// "(cut at the end of the archive)" when its sound stops there; "voc?" with that
// reason when the header or the first block is damaged.
std::string kind_text(const ListingRow& row);

// A heading line and a line per row, each column padded to its widest cell
// (the last one not), two blanks between columns.
std::vector<std::string> table_lines(std::span<const ListingRow> rows,
                                     std::span<const ListingColumn> columns);

// What the listing warns of: that entries point past the end of the file,
// then that the directory does not fit in it.
std::vector<std::string> listing_warnings(const ListingSummary& summary);

// Lines beginning "warning:" when entries point past the end of the file or
// the directory does not fit in it, then the "total:" line, then, with a
// suggestion, the "suggested:" line and a "differs:" line for each entry
// that fits another format best.
std::vector<std::string> summary_lines(const ListingSummary& summary);

// The table, then the summary.
std::vector<std::string> listing_lines(const Listing& listing, std::span<const ListingColumn> columns);

}  // namespace velmext
