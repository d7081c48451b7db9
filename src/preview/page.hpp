// The preview page: one self-contained HTML file that shows what an archive
// holds and plays every entry in each of the seven formats. Pure: the facts
// and the entries' bytes in, the page's text out through a sink, so that the
// caller reads each entry and writes the page where it likes.
//
// The page holds each entry's bytes once, in base64; its script makes the
// WAV for the format chosen in the page, so seven formats cost no more than
// one. Its script and style (page.js, page.css) are embedded at build time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wave/sample_format.hpp"

namespace velmext::preview {

struct Entry {
  int number = 0;
  std::string name;  // the record's name, empty when it has none
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  std::string kind;  // the listing's kind column
  // True when the bytes are a whole WAV file (a Creative Voice File as
  // --decode writes it), which plays as it is; false when they are samples
  // that take the header of the format chosen in the page.
  bool whole_wave = false;
};

struct Facts {
  std::string archive_name;  // as shown to the user; any bytes
  std::uint64_t archive_size = 0;
  int entry_count = 0;  // the archive's entries, listed or not
  std::optional<OptionCode> suggested;
  std::optional<OptionCode> runner_up;
  std::string confidence;                             // "low", "medium", "high"; empty without a suggestion
  std::vector<std::string> warnings;                  // the listing's warnings and notes
  OptionCode selected = *OptionCode::from_char('1');  // chosen when the page opens
  // The command line that writes the archive under each option, by code index.
  std::array<std::string, 7> commands;
  std::vector<Entry> entries;
};

// The bytes of facts.entries[index]: called once per entry, in order.
using EntryBytesSource = std::function<std::vector<std::byte>(std::size_t index)>;
// Takes the page's text piece by piece.
using PageSink = std::function<void(std::string_view)>;

void write_page(const Facts& facts, const EntryBytesSource& bytes, const PageSink& out);

// `bytes` in base64 (RFC 4648, with padding).
std::string base64(std::span<const std::byte> bytes);

// `text` as HTML text or an attribute's value: &, <, >, " and ' as
// references, controls as the terminal shows them (caret notation), so that
// a name is always shown as text and never read as markup.
std::string html_text(std::string_view text);

// `word` as a POSIX shell reads it back: as it is when it holds only letters,
// digits and `_./:=+,-@%`, else in single quotes.
std::string shell_word(std::string_view word);

}  // namespace velmext::preview
