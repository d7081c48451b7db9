// A decoded entry's data put together from its segments, as a caller of the
// decoder writes it, for tests and fuzzing.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "decode/voc_decoder.hpp"

namespace velmext::testing {

// Renders each segment in pieces of at most `piece` bytes, so that pieces
// start inside segments and inside 16-bit samples.
std::string decoded_data(std::string_view entry, const VocSummary& summary, std::size_t piece = 4096);

}  // namespace velmext::testing

namespace velmext {

// Shows a status by its name in test output.
void PrintTo(VocStatus status, std::ostream* out);

}  // namespace velmext
