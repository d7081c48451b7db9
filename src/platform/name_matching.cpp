/*
 * Folds ASCII letters to capitals and cuts paths at their separators, so that names can be
 * compared and looked up whatever their case. Comparing, wildcard matching and path keys all rest
 * on one fold, so they agree on which names are equal. leading_paths and path_pieces take a
 * Windows root from the same helper, and path_key builds on the pieces. No state is kept; the
 * views handed back point into the caller's path and last only as long as its bytes.
 */
#include "platform/name_matching.hpp"

#include <algorithm>

namespace velmext {

namespace {

// Independent of the locale: bytes outside a-z stay as they are, so accented letters in UTF-8
// still differ by case.
char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_windows_separator(char c) { return c == '\\' || c == '/'; }

bool has_drive_letter(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// The root a Windows path starts from, which names no directory to make:
// "C:" of "C:\x" or "C:x", "\\server\share" of a network path.
std::size_t windows_root_length(std::string_view path) {
  if (has_drive_letter(path)) return 2;
  if (path.size() < 2 || !is_windows_separator(path[0]) || !is_windows_separator(path[1])) return 0;
  std::size_t end = 2;
  // One round for the server, one for the share. Only the separator behind the server is stepped
  // over, so "\\server\share\x" gives 14, just behind "share".
  for (int part = 0; part < 2 && end < path.size(); ++part) {
    while (end < path.size() && !is_windows_separator(path[end])) ++end;
    if (part == 0 && end < path.size()) ++end;
  }
  return end;
}

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

std::string in_capitals(std::string_view name) {
  std::string capitals(name);
  for (char& c : capitals) c = fold(c);
  return capitals;
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  return wildcard_match_by(std::span<const char>(pattern), std::span<const char>(name),
                           [](char a, char b) { return fold(a) == fold(b); });
}

std::optional<std::string> pick_entry(std::span<const std::string> sorted_names, std::string_view wanted) {
  // An exact entry wins over an earlier one: from "TALK" and "talk", "talk" picks itself, while
  // "Talk" falls through to the scan and gets "TALK".
  if (std::binary_search(sorted_names.begin(), sorted_names.end(), wanted)) return std::string(wanted);
  const auto it = std::find_if(sorted_names.begin(), sorted_names.end(),
                               [&](const std::string& name) { return equal_ignoring_case(name, wanted); });
  if (it == sorted_names.end()) return std::nullopt;
  return *it;
}

PathParts split_path(std::string_view path, PathStyle style) {
  std::size_t last_start = 0;
  if (style == PathStyle::windows) {
    if (has_drive_letter(path)) last_start = 2;
    const auto separator = path.find_last_of("\\/");
    if (separator != std::string_view::npos && separator >= last_start) last_start = separator + 1;
  } else {
    const auto slash = path.rfind('/');
    if (slash != std::string_view::npos) last_start = slash + 1;
  }
  return {path.substr(0, last_start), path.substr(last_start)};
}

char join_separator(std::string_view directory, PathStyle style) {
  if (style != PathStyle::windows) return '/';
  const auto last = directory.find_last_of("\\/");
  return last == std::string_view::npos ? '\\' : directory[last];
}

std::string_view without_trailing_dots_and_blanks(std::string_view part) {
  while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.remove_suffix(1);
  return part;
}

std::vector<std::string_view> leading_paths(std::string_view path, PathStyle style) {
  const std::string_view separators = style == PathStyle::windows ? "\\/" : "/";
  const std::size_t root = style == PathStyle::windows ? windows_root_length(path) : 0;
  std::vector<std::string_view> paths;
  for (std::size_t end = path.find_first_of(separators, std::max<std::size_t>(root, 1));;
       end = path.find_first_of(separators, end + 1)) {
    const std::string_view part = path.substr(0, end);
    // Doubled or trailing separators make prefixes that end in one, which are skipped: "/x//y/" is
    // cut at 2, 3, 5 and its end, and only "/x" and "/x//y" stay.
    if (part.size() > root && separators.find(part.back()) == std::string_view::npos) paths.push_back(part);
    if (end == std::string_view::npos) return paths;
  }
}

bool refused_in_name(char c, PathStyle style) {
  if (c == '\0' || c == '/') return true;
  if (style == PathStyle::posix) return false;
  // Where char is signed, bytes from 0x80 up would be negative and count as controls, refusing
  // UTF-8 names.
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || std::string_view("\\<>:\"|?*").find(c) != std::string_view::npos;
}

PathPieces path_pieces(std::string_view path, PathStyle style) {
  const std::string_view separators = style == PathStyle::windows ? "\\/" : "/";
  std::size_t root = style == PathStyle::windows ? windows_root_length(path) : 0;
  // "C:\x" gets the root "C:\" but "C:x" keeps "C:", so the two never share a key.
  if (root < path.size() && separators.find(path[root]) != std::string_view::npos) ++root;
  PathPieces pieces{path.substr(0, root), {}};
  for (std::size_t start = root; start <= path.size();) {
    // Without the min, a last part would give npos, and end + 1 would wrap to 0 and start over.
    const std::size_t end = std::min(path.find_first_of(separators, start), path.size());
    if (end > start) pieces.parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

std::string path_key(std::string_view path, PathStyle style) {
  const PathPieces pieces = path_pieces(path, style);
  std::string key = in_capitals(pieces.root);
  if (style == PathStyle::windows) std::replace(key.begin(), key.end(), '\\', '/');
  bool first = true;
  for (const std::string_view part : pieces.parts) {
    if (part == ".") continue;
    // The root already carries its separator, so none goes before the first part: "c:\a\.\b"
    // becomes "C:/A/B".
    if (!first) key += '/';
    key += in_capitals(part);
    first = false;
  }
  return key;
}

}  // namespace velmext
