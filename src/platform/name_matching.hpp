// How names are compared on a file system that ignores letter case, as DOS
// does: pure functions over byte strings.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmext {

bool equal_ignoring_case(std::string_view a, std::string_view b);

// `name` with the letters a-z in capitals: of all the names that equal it
// ignoring case, the first in byte order.
std::string in_capitals(std::string_view name);

// "*" matches any run of characters, "?" exactly one, and `same` compares
// the others. An empty pattern matches every name. Greedy, with one
// backtrack point: linear in practice, no recursion. Both systems' matchers
// are this one over their own characters.
template <class Char, class Same>
bool wildcard_match_by(std::span<const Char> pattern, std::span<const Char> name, Same same) {
  if (pattern.empty()) return true;
  constexpr Char any_run{'*'};
  constexpr Char any_one{'?'};
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] != any_run && (pattern[p] == any_one || same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == any_run) {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == any_run) ++p;
  return p == pattern.size();
}

// wildcard_match_by over bytes, letters ignoring ASCII case.
bool wildcard_match(std::string_view pattern, std::string_view name);

// The entry of exactly `wanted`, or else the first, in byte order, that equals
// it ignoring case. `sorted_names` is in byte order.
std::optional<std::string> pick_entry(std::span<const std::string> sorted_names, std::string_view wanted);

// How a system writes paths: POSIX separates parts with "/" only; Windows
// with "\" or "/", behind an optional drive letter ("C:talk").
enum class PathStyle { posix, windows };

#ifdef _WIN32
inline constexpr PathStyle host_path_style = PathStyle::windows;
#else
inline constexpr PathStyle host_path_style = PathStyle::posix;
#endif

// The separator the tool puts behind `directory` to join a part to it: on
// Windows the one the directory already uses last, or "\" (as Windows
// shows its own paths) when it has none; "/" on POSIX.
char join_separator(std::string_view directory, PathStyle style = host_path_style);

// A part of a path as Windows resolves it: without the dots and blanks it
// ends in, which Windows drops ("TALK." and "talk " open "talk").
std::string_view without_trailing_dots_and_blanks(std::string_view part);

struct PathParts {
  std::string_view directory;  // up to and including the last separator, or a drive letter; or empty
  std::string_view last;       // behind that
};
PathParts split_path(std::string_view path, PathStyle style = host_path_style);

// Each path that leads to `path` part by part, `path` itself last:
// "a/b/c" gives "a", "a/b", "a/b/c"; "/x//y/" gives "/x", "/x//y". Empty
// parts give none, and neither does a Windows path's root: a drive letter
// ("C:", "C:\") or the share of a network path ("\\server\share").
std::vector<std::string_view> leading_paths(std::string_view path, PathStyle style = host_path_style);

// Whether `c` may not stand in a file's own name that the tool makes: a
// separator or NUL, and on Windows also the controls and < > : " | ? *,
// which Windows refuses in names.
bool refused_in_name(char c, PathStyle style = host_path_style);

// A path's root ("/", or on Windows a drive letter or network share with
// the separator behind it, as in "C:\\"; or empty) and its parts, empty
// parts left out: "/x//./y/" gives "/" and "x", ".", "y".
struct PathPieces {
  std::string_view root;
  std::vector<std::string_view> parts;
};
PathPieces path_pieces(std::string_view path, PathStyle style = host_path_style);

// What two spellings of one path share, as the lookup compares names: the
// root and the parts in capitals, joined with "/", "." parts and empty ones
// left out. ".." parts are kept, since a link may stand before them.
std::string path_key(std::string_view path, PathStyle style = host_path_style);

}  // namespace velmext
