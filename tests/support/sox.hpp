// sox on the command line, as a maker and reader of sounds independent of
// this tool.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "temp_dir.hpp"

namespace velmext::testing {

bool have_sox();

// In a test body: skips the test when sox is missing, and fails it in CI,
// which must have sox.
#define VELMEXT_REQUIRE_SOX()                                            \
  do {                                                                   \
    if (!::velmext::testing::have_sox()) {                               \
      if (std::getenv("CI") != nullptr) FAIL() << "sox is needed in CI"; \
      GTEST_SKIP() << "sox is not installed";                            \
    }                                                                    \
  } while (false)

// Runs `sox -R -D ARGUMENTS`: no dither and a fixed seed, so that every run
// gives the same samples. True when sox succeeded.
bool run_sox(const std::string& arguments);

// `path` quoted for the shell.
std::string shell_quoted(const std::string& path);

// A Creative Voice File that sox makes in `dir`: `format` holds sox's
// output options ("-r 8000 -c 1 -e unsigned -b 8"), `effects` what to make
// ("synth 0.5 sine 440"). Empty when sox failed.
std::string voc_made_by_sox(const TempDir& dir, const std::string& format, const std::string& effects);

// The samples sox reads from the file `name` in `dir`, written raw in the
// encoding `format` gives ("-e signed -b 16"). Empty when sox failed.
std::string raw_read_by_sox(const TempDir& dir, const std::string& name, const std::string& format);

// What `sox --i OPTION` says of the file `name` in `dir` ("-r" for the
// rate, "-c" for the channels, "-b" for the width), blanks trimmed.
std::string sox_info(const TempDir& dir, const std::string& name, const std::string& option);

}  // namespace velmext::testing
