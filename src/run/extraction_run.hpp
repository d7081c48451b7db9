// The state of one run, owned by run_extraction from start to exit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "archive/directory.hpp"
#include "platform/file.hpp"
#include "platform/platform.hpp"
#include "wave/sample_format.hpp"

namespace velmext {

struct ExtractionRun {
  std::string archive_name;
  std::optional<OptionCode> option_code;
  std::string output_stem;  // outputs are named after it
  std::unique_ptr<File> archive;
  std::int16_t entry_count = 0;
  std::uint32_t directory_cursor = directory_start;
  int entry_number = 0;
};

}  // namespace velmext
