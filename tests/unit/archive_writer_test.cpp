/*
 * Checks how archives are written, from single header and record fields, through the starts of
 * entries laid end to end, to a whole image written to an in-memory file. Fields are checked
 * through the reader's decoder or as raw bytes, which ties the writer to the layout the reader
 * expects. In the whole-image test the places in the records and the entry data are set
 * separately, so they have to agree by hand.
 */
#include "archive/archive_writer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "memory_platform.hpp"

namespace velmext {
namespace {

std::string text_of(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

TEST(ArchiveWriter, RecordNameIsCutTo15BytesAndPadded) {
  DirectoryRecord record;
  // A fill other than zero proves that the padding is really written and that byte 16, the first
  // after the name, is not.
  record.bytes.fill(std::byte{0xEE});
  set_record_name(record, "A_VERY_LONG_NAME_OF_A_FILE");
  EXPECT_EQ(text_of(std::span(record.bytes).first(16)), std::string("A_VERY_LONG_NAM") + '\0');
  set_record_name(record, "ab");
  EXPECT_EQ(text_of(std::span(record.bytes).first(16)), std::string("ab") + std::string(14, '\0'));
  EXPECT_EQ(record.bytes[16], std::byte{0xEE});
}

TEST(ArchiveWriter, PlaceAndCountFieldsRoundTripThroughTheReader) {
  DirectoryRecord record;
  record.bytes.fill(std::byte{0x5A});
  // The start is the largest 24-bit value, so the end must be held in something wider: 0xFFFFFF +
  // 0x123456 = 0x1123455.
  set_record_place(record, 0xFFFFFF, 0x123456);
  const ArchiveEntry entry = decode_directory_record(record);
  EXPECT_EQ(entry.start, 0xFFFFFFU);
  EXPECT_EQ(entry.end - entry.start, 0x123456U);
  // Bytes 19 and 23 are left as they were.
  EXPECT_EQ(record.bytes[19], std::byte{0x5A});
  EXPECT_EQ(record.bytes[23], std::byte{0x5A});
  ArchiveHeader header{};
  set_entry_count(header, 254);
  // The count is stored plus one, so 254 gives 255, the most a byte holds.
  EXPECT_EQ(header[20], std::byte{255});
}

TEST(ArchiveWriter, BackToBackStopsAtTheFirstEntryPastTheFields) {
  const std::vector<std::uint64_t> fits{10, 0, 5};
  const BackToBack laid = lay_back_to_back(96, fits);
  EXPECT_FALSE(laid.fault);
  EXPECT_EQ(laid.starts, (std::vector<std::uint32_t>{96, 106, 106}));

  // The second entry starts exactly at the largest field value, which still fits; one byte more,
  // below, does not.
  const std::vector<std::uint64_t> last_at_the_reach{max_archive_field - 96, 0};
  EXPECT_FALSE(lay_back_to_back(96, last_at_the_reach).fault);

  const std::vector<std::uint64_t> past{max_archive_field - 95, 0};
  const BackToBack too_far = lay_back_to_back(96, past);
  ASSERT_TRUE(too_far.fault);
  EXPECT_EQ(too_far.fault->kind, LayoutFault::Kind::starts_too_far);
  // Entries are numbered from 1 in a fault, and the value is the start that did not fit.
  EXPECT_EQ(too_far.fault->number, 2U);
  EXPECT_EQ(too_far.fault->value, max_archive_field + 1ULL);

  // Here the second start, 65, fits and the length alone is too big, which is a different kind of
  // fault.
  const std::vector<std::uint64_t> long_one{1, max_archive_field + 1ULL};
  const BackToBack too_long = lay_back_to_back(64, long_one);
  ASSERT_TRUE(too_long.fault);
  EXPECT_EQ(too_long.fault->kind, LayoutFault::Kind::too_long);
  EXPECT_EQ(too_long.fault->number, 2U);
}

TEST(ArchiveWriter, WritesTheHeadThenEachEntryAtItsStart) {
  testing::MemoryFileSystem files;
  files.add("IN", "0123456789");
  auto input = std::move(files.open_archive("IN").value());
  auto output = std::move(files.open_output("OUT").value());
  ArchiveImage image;
  set_entry_count(image.header, 2);
  image.records.resize(2);
  set_record_place(image.records[0], 100, 4);
  set_record_place(image.records[1], 104, 3);
  // The header and two records end at byte 96; the gap fills bytes 96 to 99, up to the first
  // start.
  image.gap.assign(4, std::byte{'g'});
  const std::string lead = "LD";
  const std::string bytes = "xyz";
  // Two bytes from memory, then two of the input from offset 2, "23", make up the 4 bytes stated
  // in the first record.
  image.entries.push_back({std::as_bytes(std::span(lead)), input.get(), 2, {}, 2});
  image.entries.push_back({{}, nullptr, 0, std::as_bytes(std::span(bytes)), 3});
  write_archive(*output, image);
  ASSERT_EQ(output->close(), ErrorKind::none);
  const std::string written = files.files().at("OUT");
  ASSERT_EQ(written.size(), 107U);
  EXPECT_EQ(written[20], '\3');
  EXPECT_EQ(written.substr(96, 4), "gggg");
  EXPECT_EQ(written.substr(100), "LD23xyz");
}

}  // namespace
}  // namespace velmext
