#include "platform/name_matching.hpp"

#include <algorithm>

namespace velmext {

namespace {

char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return true;
  // Greedy match with one backtrack point: linear in practice, no recursion.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::optional<std::string> pick_entry(std::span<const std::string> sorted_names, std::string_view wanted) {
  if (std::binary_search(sorted_names.begin(), sorted_names.end(), wanted)) return std::string(wanted);
  const auto it = std::find_if(sorted_names.begin(), sorted_names.end(),
                               [&](const std::string& name) { return equal_ignoring_case(name, wanted); });
  if (it == sorted_names.end()) return std::nullopt;
  return *it;
}

PathParts split_path(std::string_view path) {
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return {{}, path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::vector<std::string_view> leading_paths(std::string_view path) {
  std::vector<std::string_view> paths;
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string_view part = path.substr(0, end);
    if (!part.empty() && part.back() != '/') paths.push_back(part);
    if (end == std::string_view::npos) return paths;
  }
}

}  // namespace velmext
