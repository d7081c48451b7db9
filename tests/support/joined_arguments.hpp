// The command tail a program given its arguments one by one would see: the
// arguments joined with single blanks. The tests compare the two word rules
// through it.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace velmext::testing {

inline std::string join_arguments(std::span<const std::string_view> arguments) {
  std::string tail;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += arguments[i];
  }
  return tail;
}

}  // namespace velmext::testing
