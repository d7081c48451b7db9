// Text from outside the tool (file names, typed answers) made safe to show
// on a terminal: pure functions over byte strings.
#pragma once

#include <string>
#include <string_view>

namespace velmext {

// Bytes below 0x20 and 0x7F in caret notation ("^[" for ESC, "^G" for BEL,
// "^?" for DEL), so that a name cannot retitle or reprogram the terminal it
// is shown on; every other byte as it is.
std::string make_visible(std::string_view bytes);

}  // namespace velmext
