/*
 * Builds output names out of a stem, which is a directory and an archive name joined, and an
 * entry's number or record name. A template is first parsed into text and field pieces, then
 * expanded with the values of one entry. Expansion replaces the last path part of the stem and
 * leaves its directory alone. Separators are added where a path does not already end in one, so
 * the joining functions accept directories written either way.
 */
#include "archive/output_name.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/name_matching.hpp"

namespace velmext {

namespace {

constexpr std::string_view wave_extension = ".wav";

}  // namespace

std::string make_output_name(std::string_view stem, int entry_number) {
  std::string name(stem);
  name += '_';
  name += std::to_string(entry_number);
  name += wave_extension;
  return name;
}

std::variant<OutputNameTemplate, std::string> OutputNameTemplate::parse(std::string_view text,
                                                                        PathStyle style) {
  static constexpr std::array<std::pair<std::string_view, Field>, 5> fields{{
      {"archive", Field::archive},
      {"stem", Field::stem},
      {"n", Field::number},
      {"n0", Field::padded_number},
      {"record", Field::record},
  }};
  OutputNameTemplate made;
  std::string literal;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    // Doubled braces are taken before the single-brace cases below, so "{{n}}" becomes the text
    // "{n}" and not a field.
    if ((c == '{' || c == '}') && k + 1 < text.size() && text[k + 1] == c) {
      literal.push_back(c);
      ++k;
      continue;
    }
    if (c == '}') return std::string("a '}' that closes no field");
    if (c != '{') {
      if (refused_in_name(c, style)) {
        return std::string("a character no file name may hold: '") +
               (c == '\0' ? std::string("\\0") : std::string(1, c)) + "'";
      }
      literal.push_back(c);
      continue;
    }
    const std::size_t close = text.find('}', k);
    if (close == std::string_view::npos) return std::string("a '{' that opens no field");
    const std::string_view name = text.substr(k + 1, close - k - 1);
    const auto known =
        std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
    if (known == fields.end()) return "no field {" + std::string(name) + "}";
    // The text gathered so far goes in ahead of the field to keep the template's order. A
    // moved-from string has no specified value, hence the clear() after it.
    if (!literal.empty()) made.pieces_.push_back({Field::text, std::move(literal)});
    literal.clear();
    made.pieces_.push_back({known->second, {}});
    // Leaves k on the closing brace, which the loop's own step then passes.
    k = close;
  }
  if (!literal.empty()) made.pieces_.push_back({Field::text, std::move(literal)});
  return made;
}

bool OutputNameTemplate::uses_record() const {
  return std::any_of(pieces_.begin(), pieces_.end(), [](const Piece& p) { return p.field == Field::record; });
}

std::string OutputNameTemplate::expand(std::string_view archive, int number, int entry_count,
                                       const std::optional<std::string>& record) const {
  std::string name;
  for (const Piece& piece : pieces_) {
    switch (piece.field) {
      case Field::text:
        name += piece.text;
        break;
      case Field::archive:
        name += archive;
        break;
      case Field::stem: {
        // Cuts at the last dot: "a.b.c" gives "a.b". A name whose last dot comes first, such as
        // ".abc", is kept whole, as the stem would otherwise be empty.
        const std::size_t dot = archive.rfind('.');
        name += archive.substr(0, dot == 0 || dot == std::string_view::npos ? archive.size() : dot);
        break;
      }
      case Field::number:
        name += std::to_string(number);
        break;
      case Field::padded_number: {
        const std::string digits = std::to_string(number);
        // The width is that of the largest entry number: with 120 entries, 7 becomes "007". A
        // count of -1 is raised to 0 because its minus sign would count as a digit.
        const std::size_t width = std::to_string(std::max(entry_count, 0)).size();
        if (digits.size() < width) name.append(width - digits.size(), '0');
        name += digits;
        break;
      }
      case Field::record:
        name += record ? *record : std::to_string(number);
        break;
    }
  }
  return name;
}

std::string make_output_name(std::string_view stem, const OutputNameTemplate* name_template, int number,
                             int entry_count, const std::optional<std::string>& record) {
  if (!name_template) return make_output_name(stem, number);
  const PathParts parts = split_path(stem);
  std::string name(parts.directory);
  // Only the last part of the stem reaches the template as the archive's name. With the stem
  // "out/TALK.X" and the template "{stem}-{n0}", entry 7 of 120 becomes "out/TALK-007.wav".
  name += name_template->expand(parts.last, number, entry_count, record);
  name += wave_extension;
  return name;
}

std::string output_dir_with_parents(std::string_view output_dir, std::string_view archive_directory,
                                    PathStyle style) {
  std::string directory(output_dir);
  for (const std::string_view part : path_pieces(archive_directory, style).parts) {
    if (part == ".") continue;
    // An empty last part means that the path already ends in a separator or a bare drive, so none
    // is added. "out" and "a/./b" give "out/a/b"; an empty output directory gives the relative
    // "a/b".
    if (!directory.empty() && !split_path(directory, style).last.empty())
      directory += join_separator(directory, style);
    directory += part;
  }
  return directory;
}

bool has_parent_part(std::string_view path, PathStyle style) {
  const PathPieces pieces = path_pieces(path, style);
  // Whole parts are compared, so a name that merely contains two dots, such as "a..b", does not
  // count.
  return std::find(pieces.parts.begin(), pieces.parts.end(), "..") != pieces.parts.end();
}

std::string output_stem(std::string_view archive_name, std::optional<std::string_view> output_dir,
                        PathStyle style) {
  const PathParts archive = split_path(archive_name, style);
  // Windows opens "TALK." as "TALK": its outputs are named after that.
  const std::string_view last =
      style == PathStyle::windows ? without_trailing_dots_and_blanks(archive.last) : archive.last;
  std::string stem(output_dir ? *output_dir : archive.directory);
  // Without an output directory, the archive's own directory part already carries its separator.
  // An empty output directory gets none either, since a leading separator would turn the name into
  // a path from the root.
  if (output_dir && !stem.empty() && !split_path(stem, style).last.empty())
    stem += join_separator(stem, style);
  stem += last;
  return stem;
}

}  // namespace velmext
