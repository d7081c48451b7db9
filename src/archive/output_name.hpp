#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/name_matching.hpp"

namespace velmext {

// "<stem>_<entry number>.wav".
std::string make_output_name(std::string_view stem, int entry_number);

// What --name makes of an output's name: text and fields, {archive} (the
// archive's own name as the tool forms it), {stem} (that without its
// extension), {n} (the entry number), {n0} (the number with zeros in front,
// as wide as the entry count), {record} (the record's name where it is
// printable text, else the number), "{{" and "}}" for the braces.
class OutputNameTemplate {
 public:
  // The template, or why it is refused: a field it does not know, a brace
  // alone, or a character refused_in_name refuses.
  static std::variant<OutputNameTemplate, std::string> parse(std::string_view text,
                                                             PathStyle style = host_path_style);

  bool uses_record() const;

  // The name of entry `number` of `entry_count`, without ".wav". The
  // record's name may put a refused character into it.
  std::string expand(std::string_view archive, int number, int entry_count,
                     const std::optional<std::string>& record) const;

 private:
  enum class Field { text, archive, stem, number, padded_number, record };
  struct Piece {
    Field field;
    std::string text;
  };
  std::vector<Piece> pieces_;
};

// The output of entry `number` named after `stem` (see output_stem): by
// the template when there is one, else as make_output_name names it.
std::string make_output_name(std::string_view stem, const OutputNameTemplate* name_template, int number,
                             int entry_count, const std::optional<std::string>& record);

// What the outputs of an archive are named after: the archive's name, which
// puts them next to it, or, with an output directory, that directory and the
// archive's name without its own directory part, joined with the system's
// separator (on Windows the one the directory uses, or "\") unless the
// directory ends in a separator or, on Windows, is a drive letter alone
// ("d:" names the current directory of D:). On Windows the archive's name
// ends as Windows opens it, without trailing dots and blanks.
std::string output_stem(std::string_view archive_name, std::optional<std::string_view> output_dir,
                        PathStyle style = host_path_style);

// The output directory with an archive's directory part below it, as
// cp --parents keeps it: the part without its root ("/", or on Windows a
// drive letter or network share) and its "." parts, joined with the
// system's separator as output_stem joins. The part must hold no "..".
std::string output_dir_with_parents(std::string_view output_dir, std::string_view archive_directory,
                                    PathStyle style = host_path_style);

// Whether a path holds a ".." part, which --parents refuses.
bool has_parent_part(std::string_view path, PathStyle style = host_path_style);

}  // namespace velmext
