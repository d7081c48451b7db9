/*
 * Parses a list into inclusive ranges and answers questions about entry numbers from them. The
 * ranges are neither sorted nor merged, so the queries search them in the order given. Overlaps
 * count once, because chosen_within walks the entry numbers and not the ranges: "1-3,2" chooses
 * three of five entries.
 */
#include "run/entry_selection.hpp"

#include <algorithm>

namespace velmext {

namespace {

std::optional<std::uint32_t> parse_number(std::string_view digits) {
  // Nine digits reach 999999999 at most, which fits 32 bits, so the multiplication below cannot
  // overflow.
  if (digits.empty() || digits.size() > EntrySelection::max_digits) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  if (value == 0) return std::nullopt;
  return value;
}

std::optional<EntrySelection::Range> parse_range(std::string_view item) {
  const std::size_t dash = item.find('-');
  const auto low = parse_number(item.substr(0, dash));
  if (!low) return std::nullopt;
  if (dash == std::string_view::npos) return EntrySelection::Range{*low, *low};
  // Everything behind the first dash must be one number, so "1-2-3" fails on its second dash and
  // "4-" on an empty number.
  const auto high = parse_number(item.substr(dash + 1));
  if (!high || *high < *low) return std::nullopt;
  return EntrySelection::Range{*low, *high};
}

}  // namespace

std::optional<EntrySelection> EntrySelection::parse(std::string_view list) {
  EntrySelection selection;
  for (;;) {
    const std::size_t comma = list.find(',');
    const auto range = parse_range(list.substr(0, comma));
    if (!range) return std::nullopt;
    selection.ranges_.push_back(*range);
    if (comma == std::string_view::npos) return selection;
    // After a trailing comma the list is empty, and the next round refuses it as an empty item.
    list.remove_prefix(comma + 1);
  }
}

bool EntrySelection::contains(int number) const {
  // Without this a negative number would turn into a huge unsigned one and could fall inside a
  // range.
  if (number < 1) return false;
  const auto n = static_cast<std::uint32_t>(number);
  return std::any_of(ranges_.begin(), ranges_.end(), [n](Range r) { return r.low <= n && n <= r.high; });
}

std::optional<std::uint32_t> EntrySelection::first_missing(int count) const {
  const auto existing = static_cast<std::uint32_t>(std::max(count, 0));
  std::optional<std::uint32_t> lowest;
  for (const Range r : ranges_) {
    if (r.high <= existing) continue;
    // A range may begin among the existing entries and run past them. With 5 entries, "7,3-8"
    // gives 7 first, then max(3, 6) = 6, and 6 is returned.
    const std::uint32_t missing = std::max(r.low, existing + 1);
    if (!lowest || missing < *lowest) lowest = missing;
  }
  return lowest;
}

int EntrySelection::chosen_within(int count) const {
  int chosen = 0;
  for (int number = 1; number <= count; ++number) chosen += contains(number) ? 1 : 0;
  return chosen;
}

std::string missing_entry_text(std::uint32_t number, int count) {
  return "no entry " + std::to_string(number) + " (the archive has " + std::to_string(std::max(count, 0)) +
         ")";
}

}  // namespace velmext
