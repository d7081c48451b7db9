// Letter case as Windows file systems see it: ordinal, through the
// system's own upper-case table, for every letter Unicode has.
#pragma once

#include <string>
#include <string_view>

namespace velmext {

// Whether two characters name the same letter in a file name ("ä" and "Ä",
// "σ" and "Σ"); a character beyond the BMP is only ever itself.
bool same_letter_in_file_names(char32_t a, char32_t b);

// UTF-8 text with every letter in capitals as the system's upper-case table
// has them, so that names the file systems take for one compare equal;
// text that is not UTF-8 stays as it is.
std::string upper_case_in_file_names(std::string_view utf8);

}  // namespace velmext
