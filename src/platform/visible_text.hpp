// Text from outside the tool (file names, typed answers) made safe to show
// on a terminal: pure functions over byte strings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmext {

// What a terminal would take as a control is shown as text, so that a name
// cannot retitle or reprogram the terminal it is shown on:
// - bytes below 0x20 and 0x7F in caret notation ("^[" for ESC, "^G" for
//   BEL, "^?" for DEL);
// - a byte from 0x80 to 0x9F that is no part of a valid UTF-8 sequence (an
//   8-bit control such as CSI, 0x9B) as its two hexadecimal digits in angle
//   brackets: "<9B>";
// - the UTF-8 encoding of U+0080 to U+009F as its code point: "<U+009B>".
// Every other byte stays as it is: letters in UTF-8, and bytes of other
// character sets that no terminal takes as a control.
std::string make_visible(std::string_view bytes);

// The length of the valid UTF-8 sequence of more than one byte that starts
// `bytes`; 0 when none starts there. Overlong forms, surrogates and code
// points past U+10FFFF are not valid.
std::size_t utf8_character_length(std::string_view bytes);

// How many bytes a UTF-8 sequence that starts with `lead` takes: 2 to 4 for
// a byte that can begin one, 0 for any other.
std::size_t utf8_length_from_lead(unsigned char lead);

}  // namespace velmext
