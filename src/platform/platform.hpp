// What a run works through: the console and the file system of one system.
#pragma once

#include "platform/console.hpp"
#include "platform/file.hpp"

namespace velmext {

struct Platform {
  Console& console;
  FileSystem& files;
};

}  // namespace velmext
