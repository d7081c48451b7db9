// The kinds of file operation an error can meet, which decide what the
// error means to the user on every system.
#pragma once

namespace velmext {

enum class FileOperation { lookup, open, create, read, write, lock, close };

}  // namespace velmext
