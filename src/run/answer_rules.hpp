// How a typed line becomes an answer: leading white space skipped, a quoted
// answer kept as typed, an unquoted one cut at a comma and trimmed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmext {

// The answer, or nothing when the line holds more than one answer.
std::optional<std::string> parse_answer(std::string_view line);

}  // namespace velmext
