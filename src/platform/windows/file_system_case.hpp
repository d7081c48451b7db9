// Letter case as Windows file systems see it: ordinal, through the
// system's own upper-case table, for every letter Unicode has.
#pragma once

namespace velmext {

// Whether two characters name the same letter in a file name ("ä" and "Ä",
// "σ" and "Σ"); a character beyond the BMP is only ever itself.
bool same_letter_in_file_names(char32_t a, char32_t b);

}  // namespace velmext
