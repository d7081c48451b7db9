/*
 * Names the files a run will write and finds clashes between them before anything is lost.
 * name_outputs turns the chosen entries of one archive into paths; RunOutputs remembers, under
 * comparison keys, the run's archives and the outputs claimed so far. A clash is found only
 * against what was added earlier, so archives go in first, and each archive's outputs are added
 * after their own check.
 */
#include "run/run_outputs.hpp"

#include <algorithm>
#include <set>

#include "platform/name_matching.hpp"

namespace velmext {

// Numbers and paths stay parallel, one pair for each chosen entry. Only the first bad record name
// is kept as the refusal, and the loop still names the rest, so a caller must look at the refusal
// before using the paths.
NamedOutputs name_outputs(std::string_view stem, const OutputNameTemplate* name_template, int entry_count,
                          const EntrySelection* entries,
                          const std::function<std::optional<std::string>(int)>& record_name) {
  const bool by_record = name_template && name_template->uses_record();
  NamedOutputs named;
  for (int number = 1; number <= entry_count; ++number) {
    if (entries && !entries->contains(number)) continue;
    const std::optional<std::string> record = by_record ? record_name(number) : std::nullopt;
    if (record && !named.refusal &&
        std::any_of(record->begin(), record->end(), [](char c) { return refused_in_name(c); })) {
      named.refusal = "the record name '" + *record + "' of entry " + std::to_string(number) +
                      " cannot be part of a file name";
    }
    named.numbers.push_back(number);
    named.paths.push_back(make_output_name(stem, name_template, number, entry_count, record));
  }
  return named;
}

std::string clash_text(const OutputClash& clash) {
  switch (clash.kind) {
    case OutputClash::Kind::replaces_archive:
      return "its output " + clash.output + " would replace the archive " + clash.other;
    case OutputClash::Kind::replaces_outputs:
      return "its outputs would replace those of " + clash.other;
    case OutputClash::Kind::written_twice:
      break;
  }
  // Reached for written_twice, whose clash leaves the other name empty.
  return "two of its entries would be written to " + clash.output;
}

void RunOutputs::add_archive(std::string_view shown_name) {
  archives_.emplace(key_(shown_name), std::string(shown_name));
}

// Reports the first clashing output and records nothing. For each output an archive is looked up
// before earlier outputs, and those before this list's own names: "a", "b", "a" gives
// written_twice at the third.
std::optional<OutputClash> RunOutputs::clash(std::span<const std::string> outputs) const {
  std::set<std::string, std::less<>> own;
  for (const std::string& output : outputs) {
    const std::string key = key_(output);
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

// The name stored is that of the archive the outputs come from, which a later clash reports as the
// other side.
void RunOutputs::add_outputs(std::string_view shown_name, std::span<const std::string> outputs) {
  for (const std::string& output : outputs) outputs_.emplace(key_(output), std::string(shown_name));
}

}  // namespace velmext
