// "1 entry", "4 entries": a count with its noun, as the listing and the
// warnings write counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmext {

inline std::string count_of(std::uint64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// What a warning about an archive's bytes ends with.
inline constexpr std::string_view not_an_archive = "; this may not be a VELM speech archive";

}  // namespace velmext
