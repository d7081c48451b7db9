// How many descriptors this process holds open: a run that leaks one shows
// here.
#pragma once

#include <dirent.h>

namespace velmext::testing {

inline int open_descriptors() {
  int count = 0;
  DIR* dir = opendir("/proc/self/fd");
  while (const dirent* entry = readdir(dir)) count += entry->d_name[0] != '.';
  closedir(dir);
  return count;
}

}  // namespace velmext::testing
