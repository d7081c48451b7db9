#include "archive/output_name.hpp"

#include <algorithm>

#include "platform/name_matching.hpp"

namespace velmext {

std::string make_output_name(std::string_view stem, int entry_number) {
  std::string name(stem);
  name += '_';
  name += std::to_string(entry_number);
  name += ".wav";
  return name;
}

std::string output_dir_with_parents(std::string_view output_dir, std::string_view archive_directory,
                                    PathStyle style) {
  std::string directory(output_dir);
  for (const std::string_view part : path_pieces(archive_directory, style).parts) {
    if (part == ".") continue;
    if (!directory.empty() && !split_path(directory, style).last.empty()) directory += join_separator(style);
    directory += part;
  }
  return directory;
}

bool has_parent_part(std::string_view path, PathStyle style) {
  const PathPieces pieces = path_pieces(path, style);
  return std::find(pieces.parts.begin(), pieces.parts.end(), "..") != pieces.parts.end();
}

std::string output_stem(std::string_view archive_name, std::optional<std::string_view> output_dir,
                        PathStyle style) {
  if (!output_dir) return std::string(archive_name);
  std::string stem(*output_dir);
  if (!stem.empty() && !split_path(stem, style).last.empty()) stem += join_separator(style);
  stem += split_path(archive_name, style).last;
  return stem;
}

}  // namespace velmext
