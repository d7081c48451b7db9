/*
 * Turns a finished listing into one JSON document, built by plain string concatenation rather than
 * a JSON library. listing_json lays out the top level and calls a helper for each nested object;
 * the helpers return finished JSON text, so a caller pastes their result in unquoted. Text from
 * outside passes through quoted and json_string_body, which keep the document valid whatever bytes
 * a name holds. json_line can afterwards fold the document onto a single line, and relies on the
 * layout and escaping used here. Nothing is kept between calls.
 */
#include "run/listing_json.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "decode/voc_format.hpp"

namespace velmext {

namespace {

// U+FFFD in UTF-8, put in place of a byte that belongs to no valid character.
constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// The length of the UTF-8 character at the start of `bytes`, or 0 when it
// does not start with one.
std::size_t utf8_length(std::string_view bytes) {
  // The cast matters where char is signed: bytes from 0x80 up would otherwise compare as negative
  // numbers. Since byte(0) is read at once, `bytes` must not be empty; both callers loop only
  // while text is left.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;  // the second byte's range, which rules out overlong forms and surrogates
  unsigned char high = 0xBF;
  // 0xC0 and 0xC1 could only begin overlong two-byte forms, so they fall through to the 0 below,
  // as do stray continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // For example, E0 80 80 is refused as overlong and ED A0 80 as the surrogate U+D800; further
    // down, F4 90 80 80 is refused for lying above U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size test has to come first: it keeps byte(1) and the loop below from reading past the end
  // of a character that is cut off.
  if (bytes.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

void append_escape(std::string& out, unsigned code) {
  static constexpr std::string_view digits = "0123456789abcdef";
  out += "\\u00";
  out.push_back(digits[(code >> 4U) & 0xFU]);
  out.push_back(digits[code & 0xFU]);
}

std::string quoted(std::string_view text) {
  std::string out(1, '"');
  out += json_string_body(text);
  out.push_back('"');
  return out;
}

// Two lowercase digits per byte, high half first. Without the cast to unsigned char, a negative
// char would give an index outside `digits`.
std::string hex_of(std::string_view bytes) {
  static constexpr std::string_view digits = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex.push_back(digits[byte >> 4U]);
    hex.push_back(digits[byte & 0xFU]);
  }
  return hex;
}

// "KEY": "TEXT", "KEY_bytes": null or the exact bytes.
std::string name_members(std::string_view key, std::string_view name) {
  // The quoted text loses whatever is not UTF-8, so the hex form is added just when that happens:
  // the bytes 41 FF give "A" with a replacement character, and "41ff" under the _bytes key.
  std::string members = quoted(key) + ": " + quoted(name) + ", " + quoted(std::string(key) + "_bytes") + ": ";
  members += is_valid_utf8(name) ? std::string("null") : quoted(hex_of(name));
  return members;
}

std::string boolean(bool value) { return value ? "true" : "false"; }

template <class T>
std::string number_or_null(const std::optional<T>& value) {
  return value ? std::to_string(*value) : std::string("null");
}

// The option appears as a string with its slash, such as "/1", not as a number.
std::string option_or_null(const std::optional<OptionCode>& code) {
  return code ? quoted(std::string("/") + code->digit()) : std::string("null");
}

// The switch has no default, so a compiler can warn when a new kind is left out; the return behind
// it covers a value outside the enumerators.
std::string kind_name(EntryKind kind) {
  switch (kind) {
    case EntryKind::raw:
      return "raw";
    case EntryKind::voc:
      return "voc";
    case EntryKind::damaged_voc:
      return "damaged_voc";
  }
  return "raw";
}

// Works in whole numbers, so no floating-point rounding gets in. The remainder is padded to three
// digits: 61005 ms leaves 5, which becomes "005" and gives 61.005.
std::string seconds_of(const std::optional<std::uint64_t>& milliseconds) {
  if (!milliseconds) return "null";
  std::string fraction = std::to_string(*milliseconds % 1000);
  fraction.insert(0, 3 - fraction.size(), '0');
  return std::to_string(*milliseconds / 1000) + "." + fraction;
}

// The format the first sound block states, for an entry of kind voc.
std::string found_format(const ListingRow& row) {
  if (row.kind != EntryKind::voc) return "null";
  const VocFormat& f = row.voc_format;
  return "{\"sample_rate\": " + std::to_string(f.sample_rate) + ", \"bits\": " + std::to_string(f.bits) +
         ", \"channels\": " + std::to_string(f.channels) +
         ", \"codec\": " + quoted(voc_codec_label(f.codec)) + "}";
}

// What --decode writes for an entry with the signature: the sound in the
// format its WAV header states, or the entry as stored, and why.
std::string decode_result(const ListingRow& row) {
  if (!row.decoded) return "null";
  const VocSummary& d = *row.decoded;
  const bool decoded = d.status == VocStatus::decoded;
  std::string text = "{\"status\": " + quoted(voc_status_name(d.status));
  text += ", \"writes\": ";
  text += decoded ? "\"sound\"" : "\"stored\"";
  // Rate, bits and channels hold only for a decoded sound and are null otherwise; the codec is
  // stated in both cases.
  const auto when_decoded = [&](std::uint64_t value) { return decoded ? std::to_string(value) : "null"; };
  text += ", \"sample_rate\": " + when_decoded(d.format.rate);
  text += ", \"bits\": " + when_decoded(d.format.bits);
  text += ", \"channels\": " + when_decoded(d.format.channels);
  text += ", \"codec\": " + quoted(voc_codec_label(d.codec));
  text += ", \"mixed\": " + boolean(decoded && d.mixed) + "}";
  return text;
}

std::string entry_object(const ListingRow& row) {
  std::string text = "{\"number\": " + std::to_string(row.number);
  text += ", " + name_members("output", row.output_name);
  text += ", \"record_name\": " + (row.record_name ? quoted(*row.record_name) : std::string("null"));
  text += ", \"start\": " + std::to_string(row.start);
  text += ", \"length\": " + std::to_string(row.length);
  text += ", \"past_end\": " + std::to_string(row.past_end);
  text += ", \"kind\": " + quoted(kind_name(row.kind));
  text += ", \"voc_format\": " + found_format(row);
  text += ", \"decode\": " + decode_result(row);
  text += ", \"seconds\": " + seconds_of(row.milliseconds);
  // Three outcomes: true, false, or null when the row carries no answer.
  text += ", \"fits\": " + (row.fits ? boolean(*row.fits) : std::string("null"));
  text += ", \"data_size\": " + std::to_string(row.data_size);
  text += ", \"kept\": " + boolean(row.kept) + "}";
  return text;
}

std::string suggestion_object(const ListingSummary& summary) {
  // A suggestion that rests on no scored entries is treated as none, which makes each member null
  // and leaves "differs" empty.
  const bool made = summary.suggestion && !summary.scored_entries.empty();
  const std::optional<analysis::Suggestion> none;
  const std::optional<analysis::Suggestion>& suggestion = made ? summary.suggestion : none;
  std::string text = "{\"option\": " + option_or_null(suggestion ? suggestion->best : std::nullopt);
  text += ", \"runner_up\": " + option_or_null(suggestion ? suggestion->runner_up : std::nullopt);
  text += ", \"confidence\": ";
  text += suggestion && suggestion->best ? quoted(analysis::confidence_name(suggestion->confidence))
                                         : std::string("null");
  text += ", \"differs\": [";
  bool first = true;
  if (suggestion && suggestion->best) {
    // entry_best[k] belongs to the entry numbered scored_entries[k], and the shorter list ends the
    // loop. With /1 best overall, own bests of /1, /3 and none for entries 2, 5 and 7 list only
    // entry 5 with "/3".
    for (std::size_t k = 0; k < suggestion->entry_best.size() && k < summary.scored_entries.size(); ++k) {
      const auto& own = suggestion->entry_best[k];
      if (!own || *own == *suggestion->best) continue;
      if (!first) text += ", ";
      first = false;
      text += "{\"entry\": " + std::to_string(summary.scored_entries[k]) +
              ", \"option\": " + option_or_null(own) + "}";
    }
  }
  text += "]}";
  return text;
}

// The format the listing is under: given (an option word or --format N) or
// suggested (--format auto).
std::string format_object(const std::optional<ListingFormat>& format) {
  if (!format) return "null";
  return "{\"option\": " + option_or_null(format->code) +
         ", \"from\": " + (format->suggested ? "\"suggested\"" : "\"given\"") + "}";
}

}  // namespace

std::string json_line(std::string_view document) {
  // Strings escape their control characters, so every LF is layout.
  std::string line;
  line.reserve(document.size());
  for (std::size_t k = 0; k < document.size(); ++k) {
    if (document[k] != '\n') {
      line.push_back(document[k]);
      continue;
    }
    while (k + 1 < document.size() && document[k + 1] == ' ') ++k;
    // Puts back the space that follows commas elsewhere in the document, so ",\n    {" becomes ",
    // {". The LF at the very end leaves nothing behind, so the caller supplies the line end.
    if (!line.empty() && line.back() == ',' && k + 1 < document.size()) line.push_back(' ');
  }
  return line;
}

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = utf8_length(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string json_string_body(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t length = utf8_length(text);
    if (length == 0) {
      out += replacement_character;
      // Moves on a single byte, so a valid character right after the bad one is kept; a three-byte
      // character cut to two bytes gives two replacements.
      text.remove_prefix(1);
      continue;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead == '"' || lead == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(lead));
    } else if (lead < 0x20 || lead == 0x7F) {
      append_escape(out, lead);
    } else if (lead == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0) {
      append_escape(out, static_cast<unsigned char>(text[1]) - 0x80U + 0x80U);  // U+0080 to U+009F
    } else {
      out.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

std::string listing_json(const Listing& listing, std::string_view archive_path,
                         std::string_view archive_name) {
  const ListingSummary& summary = listing.summary;
  std::string text = "{\n  \"archive\": {" + name_members("path", archive_path);
  text += ", " + name_members("name", archive_name);
  text += ", \"size\": " + std::to_string(summary.archive_size);
  text += ", \"count\": " + std::to_string(summary.entry_count) + "},\n";
  text += "  \"entries\": [";
  for (std::size_t i = 0; i < listing.rows.size(); ++i) {
    // The comma goes in front of each row but the first, as JSON allows none after the last.
    text += i == 0 ? "\n    " : ",\n    ";
    text += entry_object(listing.rows[i]);
  }
  // Without rows the bracket closes on the same line, giving "entries": [].
  text += listing.rows.empty() ? "],\n" : "\n  ],\n";
  text += "  \"bytes_to_write\": " + std::to_string(summary.bytes_to_write) + ",\n";
  text += "  \"format\": " + format_object(listing.format) + ",\n";
  text += "  \"suggestion\": " + suggestion_object(summary) + ",\n";
  text += "  \"warnings\": [";
  const std::vector<std::string> warnings = listing_warnings(summary);
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    if (i > 0) text += ", ";
    text += quoted(warnings[i]);
  }
  text += "]\n}\n";
  return text;
}

}  // namespace velmext
