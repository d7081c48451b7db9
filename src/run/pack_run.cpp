/*
 * Writes a new archive from WAVs, other files and entries of an existing archive, or only shows
 * what it would hold. pack_archive has make_plan turn the request into a Plan: one Slot per entry,
 * then the WAVs' common format, any converted samples, and last the header, records and start
 * positions. Each of these steps reads what the one before left in the slots, so their order
 * matters. The finished plan goes either to show_plan, which prints it, or to write_plan, which
 * copies the bytes in slot order. Refusal and Failure exceptions from any depth end in
 * pack_archive, which turns them into a message and an exit code.
 */
#include "run/pack_run.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/archive_writer.hpp"
#include "archive/directory.hpp"
#include "decode/voc_format.hpp"
#include "platform/failure_sites.hpp"
#include "platform/name_matching.hpp"
#include "run/diagnostic_line.hpp"
#include "run/entry_selection.hpp"
#include "run/listing.hpp"
#include "run/listing_json.hpp"
#include "run/tool.hpp"
#include "run/usage.hpp"
#include "wave/little_endian.hpp"
#include "wave/sample_conversion.hpp"
#include "wave/wave_reader.hpp"

namespace velmext {

namespace {

// What keeps the archive from being written: said of one file, status 1.
struct Refusal {
  std::string name;
  // Worded to stand behind the name, as in "not found" or "changed while it was being packed".
  std::string what;
};

// "16,777,215".
std::string with_commas(std::uint64_t number) {
  const std::string digits = std::to_string(number);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three. For 16777215 that
    // is before index 2, with 6 left, and before index 5, with 3 left; i > 0 keeps a number like
    // 123 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) text.push_back(',');
    text.push_back(digits[i]);
  }
  return text;
}

// The record name a file gives: its base name without its extension.
std::string_view base_name(std::string_view path) {
  std::string_view name = split_path(path).last;
  const std::size_t dot = name.rfind('.');
  // Only the last extension goes: "a.b.wav" gives "a.b". A dot in front does not count as one, so
  // ".wav" stays whole instead of giving an empty name.
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

// The tool's outputs of an entry that begins with the Creative Voice File
// signature leave those 19 bytes out; a WAV whose samples begin with the
// rest of such a header (the 0x1A byte, the header's size, a version and
// its check) gets them back, so that the entry is what it was.
bool lost_voc_signature(std::span<const std::byte, 7> first) {
  // The seven bytes are 0x1A, two of header size, two of version and two of check. The size is not
  // looked at; the check is what tells a real header from samples that happen to begin with 0x1A.
  if (first[0] != std::byte{0x1A}) return false;
  const std::uint16_t version = little_endian::read_u16(first, 3);
  const std::uint16_t check = little_endian::read_u16(first, 5);
  // The inversion works on int, so the cast brings the sum back to 16 bits before it is compared.
  // Version 0x010A gives 0xFEF5 inverted, and with 0x1234 added 0x1129, which must be the check.
  return static_cast<std::uint16_t>(~version + 0x1234) == check;
}

// Built on the first call and kept for the rest of the program, so write_plan can hand it on as
// the lead of an entry without caring how long it lives.
const std::array<std::byte, voc_signature_size>& voc_signature_bytes() {
  static const auto bytes = [] {
    std::array<std::byte, voc_signature_size> out{};
    std::transform(voc_signature.begin(), voc_signature.end(), out.begin(),
                   [](char c) { return static_cast<std::byte>(c); });
    return out;
  }();
  return bytes;
}

// Where an entry's bytes come from: a WAV's samples as they are, a WAV's samples converted in
// memory, a whole file of another kind, or an entry of OLD. plan_json uses these values as indexes
// into its table of names, so a new or moved one must be matched there.
enum class Content : std::uint8_t { wave, converted, stored, kept };

// One entry of the new archive and where its bytes come from.
struct Slot {
  Content content = Content::stored;
  bool keep = false;            // OLD's entry of the same number, as it is
  std::string source;           // the file as given; OLD's name for a kept entry
  std::uint64_t file_size = 0;  // as it was read, checked again when it is copied
  std::uint64_t offset = 0;
  std::uint64_t length = 0;  // of what is read from the file
  WaveFormat format;         // of a WAV, as it stands in its file
  bool voc_signature = false;
  // Filled by convert_slots and held in memory until write_plan writes it.
  std::vector<std::byte> converted;
  // Entries count from 1, so 0 means that the slot is not a kept one; plan_json then prints null.
  std::uint32_t old_number = 0;  // for a kept entry
  std::string record_name;       // for a record that OLD does not give

  // The entry's length in the new archive, not in its source. For a converted slot it is right
  // only once convert_slots has run. Otherwise a signature to be put back adds its 19 bytes:
  // samples of 1,000 bytes make an entry of 1,019.
  std::uint64_t entry_length() const {
    if (content == Content::converted) return converted.size();
    return length + (voc_signature ? voc_signature_size : 0);
  }
};

// The archive named by --like. Its file stays open after the directory is read, since lay_out
// takes the gap from it and write_plan the kept entries.
struct OldArchive {
  std::string name;
  std::unique_ptr<File> file;
  std::uint64_t size = 0;
  ArchiveHeader header{};
  std::vector<DirectoryRecord> records;

  // Numbers count from 1 while records count from 0. A number outside the directory makes at()
  // throw std::out_of_range, which pack_archive does not catch, so callers check the number first.
  ArchiveEntry entry(std::uint32_t number) const { return decode_directory_record(records.at(number - 1)); }
};

struct Plan {
  std::string archive;  // NEW
  std::optional<OldArchive> old;
  std::vector<Slot> slots;
  // Stays empty when no WAV is packed and neither --format nor --convert set a target.
  std::optional<WaveFormat> format;  // of the WAVs, after any conversion
  ArchiveImage image;
  std::vector<std::string> notes;  // what of OLD's layout the new archive does not keep
  std::uint64_t size = 0;
};

// A file that is not there comes back as a null pointer and becomes a Refusal, whereas an error in
// opening it is reported under the site for reading pack inputs. The two end in different exit
// codes.
std::unique_ptr<File> open_named(FileSystem& files, const std::string& name) {
  auto file = take(files.open_input(name), sites::read_pack_input, name);
  if (!file) throw Refusal{name, "not found"};
  return file;
}

OldArchive read_old(FileSystem& files, const std::string& name) {
  OldArchive old;
  old.name = name;
  old.file = open_named(files, name);
  old.size = take(old.file->size(), sites::read_pack_input, name);
  ensure(old.file->read_at(0, old.header), sites::read_pack_input, name);
  // The header's byte holds one more than the number of entries: 5 means four entries, 1 means
  // none. The clamp makes a 0, which would give -1, an empty directory, and keeps a large byte
  // from asking for more records than an archive can have.
  const int count = std::clamp(std::to_integer<int>(old.header[entry_count_offset]) - 1, 0,
                               static_cast<int>(max_archive_entries));
  old.records.resize(static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < old.records.size(); ++k) {
    // Record k, counted from 0, begins where a directory of k records would end.
    ensure(old.file->read_at(directory_end_of(k), old.records[k].bytes), sites::read_pack_input, name);
  }
  return old;
}

// The format OLD's entries suggest, which --convert converts into when no
// --format is given.
WaveFormat suggested_format(const OldArchive& old) {
  const ArchiveDirectory directory(*old.file, {sites::read_pack_input, sites::read_pack_input});
  ListingContext context;
  context.archive_size = old.size;
  const Listing listing = read_listing(*old.file, directory, context);
  // There may be no suggestion at all, or one without a best format; in both cases the user has to
  // name the format.
  const auto& suggestion = listing.summary.suggestion;
  if (!suggestion || !suggestion->best) {
    throw Refusal{old.name, "its entries suggest no format to convert into; name one with --format"};
  }
  return format_of_option(*suggestion->best);
}

// A FILE open only while it is read, so that a run of many files never
// holds them all open: opened again, it must be as long as it was.
std::unique_ptr<File> reopen(FileSystem& files, const Slot& slot) {
  auto file = open_named(files, slot.source);
  // Only the size is compared, so a file rewritten at the same length passes. The offsets and
  // lengths in the slot and in the records rest on this size.
  if (take(file->size(), sites::read_pack_input, slot.source) != slot.file_size) {
    throw Refusal{slot.source, "changed while it was being packed"};
  }
  return file;
}

void close_input(File& file, const std::string& name) { ensure(file.close(), sites::read_pack_input, name); }

// Decides from the first bytes whether the file is a WAV, and notes where its samples lie without
// loading them. The file is closed again on return; reopen gets it back when the samples are
// needed.
void read_file_slot(FileSystem& files, Slot& slot) {
  const auto opened = open_named(files, slot.source);
  File& file = *opened;
  const std::string& name = slot.source;
  const std::uint64_t size = take(file.size(), sites::read_pack_input, name);
  slot.file_size = size;
  std::array<std::byte, wave_signature_size> first{};
  ensure(file.read_at(0, first), sites::read_pack_input, name);
  // Anything without a WAV's signature is stored whole, from offset 0 to its end.
  if (!starts_like_wave(first)) {
    slot.content = Content::stored;
    slot.length = size;
    close_input(file, name);
    return;
  }
  // A failed read throws from inside read_wave_layout, so the layout it returns never rests on
  // bytes that could not be read.
  const ReadAt read = [&](std::uint64_t offset, std::span<std::byte> out) {
    ensure(file.read_at(offset, out), sites::read_pack_input, name);
  };
  const WaveLayout layout = read_wave_layout(read, size);
  // A file that begins like a WAV but cannot be read as one is refused, not stored as plain bytes.
  if (layout.fault != WaveFault::none) throw Refusal{name, fault_text(layout)};
  slot.content = Content::wave;
  slot.format = layout.format;
  slot.offset = layout.data_offset;
  slot.length = layout.data_size;
  std::array<std::byte, 7> samples{};
  // Fewer than seven bytes of samples cannot hold the rest of a Creative Voice File header, so the
  // flag stays false.
  if (slot.length >= samples.size()) {
    read(slot.offset, samples);
    slot.voc_signature = lost_voc_signature(samples);
  }
  close_input(file, name);
}

// The WAVs' format: the first one's, or --format's, or with --convert the
// target's; the first WAV that differs is refused.
void settle_formats(const RunRequest& request, Plan& plan) {
  const PackRequest& pack = *request.pack;
  std::optional<WaveFormat> target;
  // Says in a refusal where the target came from: the option, OLD's suggestion or the first WAV's
  // name.
  std::string first;
  if (request.format) {
    target = format_of_option(*request.format);
    first = std::string("--format ") + request.format->digit();
  } else if (pack.convert) {
    // --convert without --format takes its target from OLD, so such a request must come with
    // --like.
    target = suggested_format(*plan.old);
    first = "the format " + plan.old->name + " suggests";
  }
  for (Slot& slot : plan.slots) {
    // Stored files and kept entries have no format to check. A kept entry is not compared with the
    // target either.
    if (slot.content != Content::wave) continue;
    if (pack.convert) {
      // A WAV already in the target's format stays a plain copy; only the others are marked, and
      // convert_slots does the work later. With --convert no WAV is refused for its format here.
      if (slot.format != *target) slot.content = Content::converted;
      continue;
    }
    if (!option_of_format(slot.format)) {
      throw Refusal{slot.source, format_text(slot.format) + " is none of the seven formats"};
    }
    if (target && slot.format != *target) {
      throw Refusal{slot.source,
                    "is " + format_text(slot.format) + "; " + first + " is " + format_text(*target)};
    }
    // Without --format the first WAV sets the target for those behind it. Given a.wav and b.wav in
    // different formats, a.wav passes and b.wav is refused with a message that names a.wav.
    if (!target) {
      target = slot.format;
      first = slot.source;
    }
  }
  plan.format = target;
}

std::string too_far_text(const LayoutFault& fault) {
  if (fault.kind == LayoutFault::Kind::too_long) {
    return "entry " + std::to_string(fault.number) + " would be " + with_commas(fault.value) +
           " bytes long; an entry holds at most " + with_commas(max_archive_field);
  }
  return "entry " + std::to_string(fault.number) + " would start at byte " + with_commas(fault.value) +
         "; an archive reaches " + with_commas(max_archive_field);
}

void convert_slots(Plan& plan, FileSystem& files) {
  for (Slot& slot : plan.slots) {
    if (slot.content != Content::converted) continue;
    const WaveFormat& to = *plan.format;
    // What the conversion would give, before anything is read for it.
    const std::uint64_t frames = slot.length / block_align_of(slot.format);
    // Multiplying before dividing keeps the fraction of the rates. 22,050 bytes of 8-bit mono at
    // 11,025 Hz are 22,050 frames; for 16-bit mono at 22,050 Hz they become 44,100 frames of 2
    // bytes, 88,200 in all. An entry that would be too long is thus refused before its samples are
    // loaded and converted.
    const std::uint64_t estimate = frames * to.rate / slot.format.rate * block_align_of(to);
    if (estimate > max_archive_field) {
      // The slots lie side by side in the vector, so the distance from the first one gives the
      // index, and one more the entry's number.
      const auto number = static_cast<std::size_t>(&slot - plan.slots.data()) + 1;
      throw Refusal{slot.source, too_far_text({LayoutFault::Kind::too_long, number, estimate})};
    }
    std::vector<std::byte> samples(slot.length);
    const auto file = reopen(files, slot);
    ensure(file->read_at(slot.offset, samples), sites::read_pack_input, slot.source);
    close_input(*file, slot.source);
    slot.converted = convert_samples(samples, slot.format, to);
  }
}

// "3", "3 and 5", "3, 5 and 9".
std::string numbers_text(const std::vector<std::uint32_t>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += i + 1 == numbers.size() ? " and " : ", ";
    text += std::to_string(numbers[i]);
  }
  return text;
}

// What of OLD's layout a new archive, laid back to back, does not keep.
std::vector<std::string> layout_notes(const OldArchive& old) {
  std::vector<std::string> notes;
  if (old.records.empty()) return notes;
  std::vector<std::uint32_t> moved;
  std::vector<std::uint32_t> past_end;
  std::uint64_t lowest = old.entry(1).start;
  for (std::uint32_t k = 1; k <= old.records.size(); ++k)
    lowest = std::min<std::uint64_t>(lowest, old.entry(k).start);
  // The first entry is expected at the lowest start, or at the directory's end if that lies
  // higher, so an entry that starts inside the directory is noted too.
  std::uint64_t expected = std::max(lowest, directory_end_of(old.records.size()));
  std::uint64_t last_end = expected;
  for (std::uint32_t k = 1; k <= old.records.size(); ++k) {
    const ArchiveEntry entry = old.entry(k);
    if (entry.start != expected) moved.push_back(k);
    if (entry.end > old.size) past_end.push_back(k);
    // Measured from this entry's real end, so one gap is noted once. With the directory ending at
    // 100 and entries at 100 to 200, 250 to 300 and 300 to 350, only entry 2 is noted.
    expected = entry.end;
    // The furthest end counts, not the last record's, since entries may overlap or stand out of
    // order.
    last_end = std::max<std::uint64_t>(last_end, entry.end);
  }
  const bool one = moved.size() == 1;
  if (!moved.empty()) {
    notes.push_back("entr" + std::string(one ? "y " : "ies ") + numbers_text(moved) +
                    (one ? " does" : " do") +
                    " not start where the entry before ends (a gap or an overlap); the new archive lays "
                    "its entries back to back");
  }
  if (!past_end.empty()) {
    const bool single = past_end.size() == 1;
    notes.push_back("entr" + std::string(single ? "y " : "ies ") + numbers_text(past_end) +
                    (single ? " reaches" : " reach") + " past the end of the file; the new archive holds " +
                    (single ? "it" : "them") + " whole, zeros in place of the missing bytes");
  }
  if (last_end < old.size) {
    notes.push_back("its " + with_commas(old.size - last_end) +
                    " bytes behind the last entry are not part of the new archive");
  }
  return notes;
}

// The header, the records and the layout, from the slots.
void lay_out(Plan& plan) {
  const std::size_t count = plan.slots.size();
  const std::optional<OldArchive>& old = plan.old;
  // The data cannot start before the end of the new directory, whose size follows from the new
  // count. If OLD's data starts later, that start is kept: a directory ending at 100 with OLD's
  // lowest start at 120 gives 120 and a gap of 20 bytes. If more entries push the directory to
  // 150, the data starts there and the gap is empty.
  std::uint64_t first_start = directory_end_of(count);
  if (old && !old->records.empty()) {
    std::uint64_t lowest = old->entry(1).start;
    for (std::uint32_t k = 1; k <= old->records.size(); ++k)
      lowest = std::min<std::uint64_t>(lowest, old->entry(k).start);
    first_start = std::max(first_start, lowest);
  }
  std::vector<std::uint64_t> lengths;
  for (const Slot& slot : plan.slots) lengths.push_back(slot.entry_length());
  const BackToBack laid = lay_back_to_back(first_start, lengths);
  if (laid.fault) throw Refusal{plan.slots[laid.fault->number - 1].source, too_far_text(*laid.fault)};

  ArchiveImage& image = plan.image;
  if (old) image.header = old->header;
  // Must follow the copy of OLD's header, which brings OLD's count with it.
  set_entry_count(image.header, count);
  image.records.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    const Slot& slot = plan.slots[k];
    DirectoryRecord& record = image.records[k];
    if (old && k < old->records.size()) {
      // The whole record is taken over, so an entry replaced by a file keeps OLD's name and other
      // bytes; only its place is set anew below. The file's own name serves just the entries
      // beyond OLD's last.
      record = old->records[k];
    } else {
      set_record_name(record, slot.record_name);
    }
    set_record_place(record, laid.starts[k], static_cast<std::uint32_t>(lengths[k]));
  }
  const std::uint64_t directory_end = directory_end_of(count);
  image.gap.resize(first_start - directory_end);
  // Whatever OLD has between its directory and its data is carried over from the same offset.
  if (old && !image.gap.empty())
    ensure(old->file->read_at(directory_end, image.gap), sites::read_pack_input, old->name);
  // Without entries there is no last start to add to, and the archive ends where its data would
  // have begun.
  plan.size = count == 0 ? first_start : laid.starts.back() + lengths.back();
  if (old) plan.notes = layout_notes(*old);
}

// Settles everything that can be refused from the request and its inputs before the output is
// opened, so --list and --json meet the same refusals as a real run. "-" among the files and
// --replace both need OLD, so the request must then name one.
Plan make_plan(const RunRequest& request, FileSystem& files) {
  const PackRequest& pack = *request.pack;
  Plan plan;
  plan.archive = pack.archive;
  // With --replace the number of entries is OLD's, which read_old has already limited.
  const std::size_t count = pack.replace.empty() ? pack.files.size() : 0;
  if (count > max_archive_entries) {
    throw Refusal{pack.files[max_archive_entries], "entry " + std::to_string(max_archive_entries + 1) +
                                                       " is one too many; an archive holds " +
                                                       std::to_string(max_archive_entries)};
  }
  if (pack.like) plan.old = read_old(files, *pack.like);
  const std::size_t old_count = plan.old ? plan.old->records.size() : 0;
  if (!pack.replace.empty()) {
    // Every entry starts out as kept, and each replacement turns one into a file. Should a number
    // come twice, the later file wins.
    plan.slots.resize(old_count);
    for (Slot& slot : plan.slots) slot.keep = true;
    for (const PackRequest::Replacement& replacement : pack.replace) {
      if (replacement.number > old_count) {
        throw Refusal{plan.old->name, missing_entry_text(replacement.number, static_cast<int>(old_count))};
      }
      plan.slots[replacement.number - 1].keep = false;
      plan.slots[replacement.number - 1].source = replacement.file;
    }
  } else {
    // The list alone sets the number of entries: OLD's entries beyond its end are left out, and
    // files beyond OLD's last entry are added.
    for (const std::string& file : pack.files) {
      Slot slot;
      slot.keep = file == "-";
      slot.source = file;
      plan.slots.push_back(std::move(slot));
    }
  }
  for (std::size_t k = 0; k < plan.slots.size(); ++k) {
    Slot& slot = plan.slots[k];
    if (slot.keep) {
      const auto number = static_cast<std::uint32_t>(k + 1);
      if (number > old_count)
        throw Refusal{plan.old->name, missing_entry_text(number, static_cast<int>(old_count))};
      const ArchiveEntry entry = plan.old->entry(number);
      slot.content = Content::kept;
      // Takes the place of the "-" from the command line, so that messages and listings name OLD.
      slot.source = plan.old->name;
      slot.old_number = number;
      slot.offset = entry.start;
      slot.length = entry.end - entry.start;
      continue;
    }
    slot.record_name = std::string(base_name(slot.source));
    read_file_slot(files, slot);
  }
  // settle_formats marks the WAVs to convert, convert_slots gives them their final length, and
  // lay_out needs those lengths for the start positions.
  settle_formats(request, plan);
  convert_slots(plan, files);
  lay_out(plan);
  for (const Slot& slot : plan.slots) {
    // NEW may be OLD itself, which write_plan handles by reading the kept bytes first. A file to
    // pack has no such protection and would be lost under the new archive.
    if (slot.content == Content::kept) continue;
    if (take(files.same_file(plan.archive, slot.source), sites::read_pack_input, slot.source)) {
      throw Refusal{plan.archive, "is one of the files to pack (" + slot.source + "); name another archive"};
    }
  }
  return plan;
}

// ---------------------------------------------------------------- showing

std::string content_text(const Slot& slot, const std::optional<WaveFormat>& format) {
  const auto option = format ? option_of_format(*format) : std::nullopt;
  const std::string digit = option ? std::string("/") + option->digit() : std::string();
  switch (slot.content) {
    case Content::wave:
      return "wav " + digit;
    case Content::converted:
      return "converted " + digit;
    case Content::stored:
      return "stored";
    case Content::kept:
      return "kept";
  }
  return {};
}

std::string source_text(const Slot& slot) {
  if (slot.content == Content::kept) return "entry " + std::to_string(slot.old_number) + " of " + slot.source;
  if (slot.content == Content::converted) return slot.source + " (" + format_text(slot.format) + ")";
  return slot.source;
}

std::string padded(std::string text, std::size_t width, bool right) {
  // Also keeps width - text.size() from wrapping around below zero.
  if (text.size() >= width) return text;
  const std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

std::vector<std::string> plan_lines(const Plan& plan) {
  std::vector<std::array<std::string, 5>> rows{{"entry", "start", "length", "content", "source"}};
  for (std::size_t k = 0; k < plan.slots.size(); ++k) {
    // Start and length are read back from the finished record, so the table shows what would be
    // written to the directory.
    const ArchiveEntry entry = decode_directory_record(plan.image.records[k]);
    rows.push_back({std::to_string(k + 1), std::to_string(entry.start),
                    std::to_string(entry.end - entry.start), content_text(plan.slots[k], plan.format),
                    source_text(plan.slots[k])});
  }
  std::array<std::size_t, 5> widths{};
  for (const auto& row : rows)
    for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  std::vector<std::string> lines;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c > 0) line += "  ";
      // The three number columns are set to the right and the content to the left. The last column
      // is not padded, so lines do not end in spaces.
      line += c + 1 == row.size() ? row[c] : padded(row[c], widths[c], c < 3);
    }
    lines.push_back(std::move(line));
  }
  for (const std::string& note : plan.notes) lines.push_back("note: " + note);
  std::string total = "total: " + std::to_string(plan.slots.size()) + " entries, " + with_commas(plan.size) +
                      " bytes, into " + plan.archive;
  if (const auto option = plan.format ? option_of_format(*plan.format) : std::nullopt)
    total += ", format /" + std::string(1, option->digit());
  lines.push_back(std::move(total));
  return lines;
}

std::string json_text(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(json_string_body(text)).push_back('"');
  return quoted;
}

std::string plan_json(const Plan& plan) {
  const auto option = plan.format ? option_of_format(*plan.format) : std::nullopt;
  std::string doc = "{\n  \"archive\": " + json_text(plan.archive) +
                    ",\n  \"size\": " + std::to_string(plan.size) +
                    ",\n  \"count\": " + std::to_string(plan.slots.size()) +
                    ",\n  \"format\": " + (option ? json_text(std::string("/") + option->digit()) : "null") +
                    ",\n  \"entries\": [";
  static constexpr std::array<std::string_view, 4> contents{"wav", "converted", "stored", "kept"};
  for (std::size_t k = 0; k < plan.slots.size(); ++k) {
    const Slot& slot = plan.slots[k];
    const ArchiveEntry entry = decode_directory_record(plan.image.records[k]);
    const bool wave = slot.content == Content::wave || slot.content == Content::converted;
    doc += k == 0 ? "\n" : ",\n";
    doc += "    {\"entry\": " + std::to_string(k + 1) + ", \"start\": " + std::to_string(entry.start) +
           ", \"length\": " + std::to_string(entry.end - entry.start) +
           ", \"content\": " + json_text(contents[static_cast<std::size_t>(slot.content)]) +
           ", \"source\": " + json_text(slot.source) +
           ", \"old_entry\": " + (slot.old_number != 0 ? std::to_string(slot.old_number) : "null") +
           ", \"source_format\": " + (wave ? json_text(format_text(slot.format)) : "null") + "}";
  }
  doc += plan.slots.empty() ? "],\n" : "\n  ],\n";
  doc += "  \"notes\": [";
  for (std::size_t i = 0; i < plan.notes.size(); ++i) doc += (i == 0 ? "" : ", ") + json_text(plan.notes[i]);
  doc += "]\n}\n";
  return doc;
}

int show_plan(const RunRequest& request, const Plan& plan, Console& console) {
  std::vector<std::string> lines;
  if (request.json) {
    std::string doc = plan_json(plan);
    // The document goes out as a single line; its final newline is dropped because the table's
    // lines carry none either.
    doc.pop_back();
    lines.push_back(std::move(doc));
  } else {
    lines = plan_lines(plan);
    for (std::string& line : lines) line = as_shown(console, line);
  }
  // The views point into lines, so they are made only after the last change to it.
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  return print_lines(console, views);
}

// ---------------------------------------------------------------- writing

void write_plan(const RunRequest& request, Plan& plan, FileSystem& files) {
  // NEW in OLD's place: what is kept of OLD is read first, since OLD goes
  // when NEW takes its name.
  std::vector<std::byte> old_bytes;
  const bool replaces_old =
      plan.old && take(files.same_file(plan.archive, plan.old->name), sites::read_pack_input, plan.old->name);
  if (replaces_old) {
    std::uint64_t needed = 0;
    // Reading up to the furthest end among the kept entries is enough: with entries at 100 to 200
    // and 400 to 450 kept, that is 450 bytes. It also keeps every subspan below within old_bytes.
    // The gap is already in the image.
    for (const Slot& slot : plan.slots)
      if (slot.content == Content::kept) needed = std::max(needed, slot.offset + slot.length);
    old_bytes.resize(needed);
    ensure(plan.old->file->read_at(0, old_bytes), sites::read_pack_input, plan.old->name);
    close_input(*plan.old->file, plan.old->name);
  }
  files.sync_outputs(request.sync);
  const auto output = take(files.open_output(plan.archive), sites::open_packed_archive, plan.archive);
  try {
    write_archive_head(*output, plan.image);
    for (std::size_t k = 0; k < plan.slots.size(); ++k) {
      const Slot& slot = plan.slots[k];
      EntryContent content;
      content.length = static_cast<std::uint32_t>(slot.length);
      // Declared outside the branches because content.file only borrows the pointer; the file must
      // stay open until the entry is written.
      std::unique_ptr<File> input;
      if (slot.content == Content::converted) {
        content.bytes = slot.converted;
      } else if (slot.content == Content::kept && replaces_old) {
        content.bytes = std::span<const std::byte>(old_bytes).subspan(slot.offset, slot.length);
      } else if (slot.content == Content::kept) {
        content.file = plan.old->file.get();
        content.offset = slot.offset;
      } else {
        // Opened for this one entry and checked against the size seen while planning. A mismatch
        // throws a Refusal, which passes both Failure handlers here untouched and carries its own
        // name.
        input = reopen(files, slot);
        if (slot.voc_signature) content.lead = voc_signature_bytes();
        content.file = input.get();
        content.offset = slot.offset;
      }
      try {
        write_archive_entry(*output, plan.image.records[k], content);
      } catch (Failure& failure) {
        // A read that fails here concerns the entry's source, not the archive. The handler holds
        // the exception by reference, so the name set here goes along with the rethrow.
        if (failure.site == sites::read_archive_entry) failure.subject = slot.source;
        throw;
      }
      if (input) close_input(*input, slot.source);
    }
  } catch (Failure& failure) {
    // Failures that still name no file are put down to the new archive.
    if (failure.subject.empty()) failure.subject = plan.archive;
    throw;
  }
  // OLD closed before NEW takes its name, which may be OLD's.
  if (plan.old && !replaces_old) close_input(*plan.old->file, plan.old->name);
  ensure(output->close(), sites::close_packed_archive, plan.archive);
  ensure(files.flush_directories(), sites::close_packed_archive, plan.archive);
}

}  // namespace

int pack_archive(const RunRequest& request, Platform& platform) {
  Console& console = platform.console;
  const PackRequest& pack = *request.pack;
  // Checked before any file is opened, so a build without the library answers at once and as a
  // usage error.
  if (pack.convert && !sample_conversion_available()) {
    return report_usage_error(console, "option '--convert' needs libsoxr, which this build was made without");
  }
  try {
    Plan plan = make_plan(request, platform.files);
    // A dry run ends here with nothing written; its listing carries the notes itself, so they are
    // not given as warnings too.
    if (pack.dry_run) return show_plan(request, plan, console);
    // Notes exist only when there is an OLD, so its name can be used without a check.
    for (const std::string& note : plan.notes) tell_warning(console, plan.old->name, note, true);
    write_plan(request, plan, platform.files);
    if (!request.quiet) {
      const std::string line =
          " " + std::to_string(plan.slots.size()) + " entries packed into " + plan.archive;
      const std::string_view view = line;
      return print_lines(console, std::span(&view, 1));
    }
    return exit_success;
  } catch (const Refusal& refusal) {
    report_about(console, refusal.name, refusal.what);
    // A Refusal means that the inputs do not make an archive, a Failure that reading or writing
    // went wrong; callers can tell them apart by the exit code.
    return exit_pack_refused;
  } catch (const Failure& failure) {
    tell_failure(console, failure, true);
    return exit_failure;
  }
}

}  // namespace velmext
