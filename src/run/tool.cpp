/*
 * Turns the command line into one action and returns that action's exit status as its own. Words
 * that do not parse end in a usage error before an action starts; help and version only print.
 */
#include "run/tool.hpp"

#include <utility>
#include <variant>

#include "run/extraction_dialogue.hpp"
#include "run/listing.hpp"
#include "run/options.hpp"
#include "run/pack_run.hpp"
#include "run/preview_page.hpp"
#include "run/usage.hpp"

namespace velmext {

int run_command_line(std::span<const std::string_view> arguments, Platform& platform) {
  auto parsed = parse_command_line(arguments);
  if (const auto* error = std::get_if<UsageError>(&parsed)) {
    return report_usage_error(platform.console, error->message);
  }
  Invocation& invocation = std::get<Invocation>(parsed);
  switch (invocation.action) {
    case Action::help:
      return print_lines(platform.console, help_lines(find_readme(platform.files)));
    case Action::version:
      return print_lines(platform.console, version_lines());
    case Action::list:
      return list_archives(std::move(invocation.request), invocation.archives, platform);
    case Action::pack:
      return pack_archive(invocation.request, platform);
    case Action::preview:
      return preview_archive(invocation.request, platform);
    case Action::extract:
      break;
  }
  // The request is moved out while the archive list, a separate member, stays whole for the same
  // call. An empty list takes the path that is given no archives.
  if (invocation.archives.empty()) return extract_archive(std::move(invocation.request), platform);
  return extract_archives(std::move(invocation.request), invocation.archives, platform);
}

}  // namespace velmext
