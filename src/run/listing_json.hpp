// --json: the listing as one JSON document, for scripts. Pure: the listing's
// rows and summary in, the text out.
//
// Every key is always there, null where a fact does not apply. File names
// are bytes, and JSON strings are Unicode: a name that is valid UTF-8 is
// written as it is (escaped as JSON needs), and its "..._bytes" key is null;
// a name that is not has each byte that is no part of a UTF-8 character
// written as U+FFFD, and its "..._bytes" key holds the exact bytes in
// lowercase hexadecimal. Control characters, DEL and the C1 controls are
// always written as \u escapes, so the document puts no control byte on a
// terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "run/listing_rows.hpp"

namespace velmext {

// `text` as the body of a JSON string, without the quotes.
std::string json_string_body(std::string_view text);

// Whether `bytes` is valid UTF-8 (no overlong forms, no surrogates).
bool is_valid_utf8(std::string_view bytes);

// The whole document, LF-ended: `archive_path` the archive as it stands on
// disk, `archive_name` as the tool forms it (the name the outputs take).
std::string listing_json(const Listing& listing, std::string_view archive_path,
                         std::string_view archive_name);

// A document of listing_json on one line, without its LF, for JSON Lines:
// each line break and the indentation behind it left out, a blank kept
// behind a comma.
std::string json_line(std::string_view document);

}  // namespace velmext
