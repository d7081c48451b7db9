// Which entries of an archive a run writes or a listing shows, as --entries
// gives them: numbers from 1 and ranges low-high, separated by commas
// ("3", "1,4-6"). Pure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmext {

class EntrySelection {
 public:
  struct Range {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    friend constexpr bool operator==(Range, Range) = default;
  };

  // The longest number the list takes; longer ones are no entry numbers.
  static constexpr std::size_t max_digits = 9;

  // Nothing when the list is malformed: an empty item, a character other
  // than a digit, "," or "-", a number 0 or longer than max_digits, a range
  // whose low end is above its high end.
  static std::optional<EntrySelection> parse(std::string_view list);

  bool contains(int number) const;

  // The lowest number chosen that is above `count` (entries 1 to `count`
  // exist; a count below zero counts as zero), if any.
  std::optional<std::uint32_t> first_missing(int count) const;

  // How many of entries 1 to `count` are chosen.
  int chosen_within(int count) const;

  // The ranges as given, in order.
  const std::vector<Range>& ranges() const { return ranges_; }

  friend bool operator==(const EntrySelection&, const EntrySelection&) = default;

 private:
  std::vector<Range> ranges_;
};

// "no entry N (the archive has C)": what is said of an archive of `count`
// entries when `number` is chosen.
std::string missing_entry_text(std::uint32_t number, int count);

}  // namespace velmext
