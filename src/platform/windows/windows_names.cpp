#include "platform/windows/windows_names.hpp"

#include <span>
#include <vector>

#include "platform/name_matching.hpp"

namespace velmext {

namespace {

// The length of the UTF-8 sequence at the start of `text` and the UTF-16
// units it takes; nothing for bytes that are no well-formed sequence
// (overlong forms and surrogates included).
struct Sequence {
  std::size_t bytes;
  std::size_t units;
  char32_t value;
};

// `text` must not be empty, as its first byte is read unchecked; the callers loop only while text
// is left.
std::optional<Sequence> sequence_at(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return Sequence{1, 1, lead};
  std::size_t length = 0;
  char32_t value = 0;
  // Leads 0x80 to 0xC1 match no branch: they are continuation bytes, or could only begin an
  // overlong two-byte form. That is why the overlong test below looks at lengths 3 and 4 alone.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07U;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0U) != 0x80U) return std::nullopt;
    // Each continuation byte adds six bits: for E2 82 AC the value goes from 0x2 to 0x82 to
    // 0x20AC.
    value = value << 6U | (next & 0x3FU);
  }
  const bool overlong = (length == 3 && value < 0x800) || (length == 4 && value < 0x10000);
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  if (overlong || surrogate || value > 0x10FFFF) return std::nullopt;
  // Four-byte sequences hold values from 0x10000 up, which UTF-16 writes as a surrogate pair,
  // hence two units.
  return Sequence{length, length == 4 ? 2U : 1U, value};
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The characters of a UTF-8 text; a byte that starts no well-formed
// sequence stands for itself, so that no text is left unread.
std::vector<char32_t> characters_of(std::string_view text) {
  std::vector<char32_t> characters;
  while (!text.empty()) {
    const auto sequence = sequence_at(text);
    characters.push_back(sequence ? sequence->value : static_cast<unsigned char>(text[0]));
    text.remove_prefix(sequence ? sequence->bytes : 1);
  }
  return characters;
}

bool is_dot_or_blank(char c) { return c == '.' || c == ' '; }

// Where a drive letter may stand: at the start, or behind the prefix of a
// path given whole ("\\?\C:\", "\\.\C:\").
std::size_t drive_position(std::string_view name) {
  const bool prefixed = name.size() >= 4 && is_separator(name[0]) && is_separator(name[1]) &&
                        (name[2] == '?' || name[2] == '.') && is_separator(name[3]);
  return prefixed ? 4 : 0;
}

}  // namespace

bool is_utf8(std::string_view text) { return utf16_length(text).has_value(); }

std::optional<unsigned> answer_code_page(std::string_view answer, unsigned console_input, unsigned ansi) {
  // Plain ASCII and an empty answer are well-formed UTF-8 too, so they need no code page.
  if (is_utf8(answer)) return std::nullopt;
  const unsigned code_page = console_input != 0 ? console_input : ansi;
  if (code_page == utf8_code_page) return std::nullopt;
  return code_page;
}

std::size_t complete_utf8_length(std::string_view bytes) {
  // A sequence is at most four bytes long: only the last three can begin
  // one that is not finished yet.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0U) == 0x80U) continue;  // a continuation byte: look further back
    // The lead byte tells how long its sequence should be, `back` how much of it is there. For "a"
    // E2 82 the lead is found at back 2 but wants 3 bytes, so 1 is returned and the two bytes wait
    // for the rest.
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? bytes.size() - back : bytes.size();
  }
  // Reached for an empty text and for one that ends in continuation bytes only, such as a finished
  // four-byte sequence; everything is kept.
  return bytes.size();
}

bool opens_by_own_name(std::string_view name) { return name.empty() || !is_dot_or_blank(name.back()); }

bool is_dos_device_name(std::string_view name) {
  const std::string capitals = in_capitals(without_trailing_dots_and_blanks(name));
  if (capitals == "CON" || capitals == "PRN" || capitals == "AUX" || capitals == "NUL") return true;
  return capitals.size() == 4 && (capitals.starts_with("COM") || capitals.starts_with("LPT")) &&
         capitals[3] >= '1' && capitals[3] <= '9';
}

bool windows_name_matches(std::string_view pattern, std::string_view name, const SameLetter& same) {
  const std::vector<char32_t> wanted = characters_of(pattern);
  const std::vector<char32_t> found = characters_of(name);
  return wildcard_match_by(std::span<const char32_t>(wanted), std::span<const char32_t>(found), same);
}

std::optional<std::size_t> utf16_length(std::string_view utf8) {
  std::size_t units = 0;
  while (!utf8.empty()) {
    const auto sequence = sequence_at(utf8);
    if (!sequence) return std::nullopt;
    units += sequence->units;
    utf8.remove_prefix(sequence->bytes);
  }
  return units;
}

bool windows_refuses_name(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return true;
  // A colon past a drive letter names a stream of a file ("talk:stream"),
  // never a file of its own.
  const std::size_t drive = drive_position(name);
  const std::size_t named_from = drive + (drive_letter_of(name.substr(drive)) ? 2 : 0);
  if (name.find(':', named_from) != std::string_view::npos) return true;
  std::size_t begin = 0;
  while (begin <= name.size()) {
    std::size_t end = begin;
    while (end < name.size() && !is_separator(name[end])) ++end;
    const auto units = utf16_length(name.substr(begin, end - begin));
    if (!units || *units > max_name_units) return true;
    begin = end + 1;
  }
  return false;
}

std::optional<char> drive_letter_of(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return std::nullopt;
  const char letter = name[0];
  if (letter >= 'a' && letter <= 'z') return static_cast<char>(letter - 'a' + 'A');
  if (letter >= 'A' && letter <= 'Z') return letter;
  return std::nullopt;
}

std::string windows_temporary_name(std::string_view last, std::uint32_t process_id, std::uint32_t attempt) {
  const std::string tail = ".velmext-" + std::to_string(process_id) + "-" + std::to_string(attempt) + ".tmp";
  // The tail is ASCII, so its bytes are its units. Process 1234 at attempt 0 gives 19, leaving 255
  // - 1 - 19 = 235 for the name. Two ten-digit numbers make it 34 at most, so the subtraction
  // cannot wrap.
  const std::size_t room = max_name_units - 1 - tail.size();
  std::string name(".");
  std::size_t units = 0;
  while (!last.empty()) {
    const auto sequence = sequence_at(last);
    const std::size_t bytes = sequence ? sequence->bytes : 1;
    const std::size_t taken = sequence ? sequence->units : 1;
    // Tested before anything is appended, so a two-unit character with one unit of room left is
    // dropped whole.
    if (units + taken > room) break;
    name.append(last.substr(0, bytes));
    units += taken;
    last.remove_prefix(bytes);
  }
  return name + tail;
}

}  // namespace velmext
