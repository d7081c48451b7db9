#include "run/run_outputs.hpp"

#include <set>

#include "platform/name_matching.hpp"

namespace velmext {

void RunOutputs::add_archive(std::string_view shown_name) {
  archives_.emplace(path_key(shown_name), std::string(shown_name));
}

std::optional<OutputClash> RunOutputs::clash(std::span<const std::string> outputs) const {
  std::set<std::string, std::less<>> own;
  for (const std::string& output : outputs) {
    const std::string key = path_key(output);
    if (const auto archive = archives_.find(key); archive != archives_.end()) {
      return OutputClash{OutputClash::Kind::replaces_archive, output, archive->second};
    }
    if (const auto earlier = outputs_.find(key); earlier != outputs_.end()) {
      return OutputClash{OutputClash::Kind::replaces_outputs, output, earlier->second};
    }
    if (!own.insert(key).second) return OutputClash{OutputClash::Kind::written_twice, output, {}};
  }
  return std::nullopt;
}

void RunOutputs::add_outputs(std::string_view shown_name, std::span<const std::string> outputs) {
  for (const std::string& output : outputs) outputs_.emplace(path_key(output), std::string(shown_name));
}

}  // namespace velmext
