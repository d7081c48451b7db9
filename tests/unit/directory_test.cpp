#include "archive/directory.hpp"

#include <gtest/gtest.h>

#include "case_name.hpp"
#include "memory_platform.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

DirectoryRecord record_with(std::array<unsigned, 8> bytes_16_to_23, unsigned filler = 0) {
  DirectoryRecord record;
  record.bytes.fill(static_cast<std::byte>(filler));
  for (std::size_t i = 0; i < 8; ++i) record.bytes[16 + i] = static_cast<std::byte>(bytes_16_to_23[i]);
  return record;
}

struct RecordCase {
  const char* name;
  std::array<unsigned, 8> bytes_16_to_23;
  unsigned filler;  // every byte the decoder must not look at
  std::uint32_t start;
  std::uint32_t end;
};

class DecodeDirectoryRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(DecodeDirectoryRecord, ReadsTwoLittleEndian24BitFields) {
  const RecordCase& c = GetParam();
  const ArchiveEntry entry = decode_directory_record(record_with(c.bytes_16_to_23, c.filler));
  EXPECT_EQ(entry.start, c.start);
  EXPECT_EQ(entry.end, c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Records, DecodeDirectoryRecord,
    ::testing::Values(
        RecordCase{"HighBytesIgnored", {0x10, 0x27, 0x00, 0xFF, 0x05, 0x00, 0x01, 0xFF}, 0, 10000, 75541},
        RecordCase{"AllZero", {0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0},
        RecordCase{"Largest", {0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0}, 0, 16777215, 33554430},
        RecordCase{"OtherBytesIgnored", {0x20, 0, 0, 0, 0x03, 0, 0, 0}, 0xAB, 32, 35},
        RecordCase{
            "ByteOrder", {0x01, 0x02, 0x03, 0, 0x04, 0x05, 0x06, 0}, 0, 0x030201, 0x030201 + 0x060504}),
    velmext::testing::CaseName{});

struct CountCase {
  const char* name;
  std::string archive;
  std::int16_t count;
};

class ReadEntryCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ReadEntryCount, IsTheCountByteMinusOne) {
  testing::MemoryFileSystem files;
  files.add("a", GetParam().archive);
  auto archive = files.open_archive("a");
  ASSERT_TRUE(archive.ok());
  const auto count = read_entry_count(*archive.value());
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(count.value(), GetParam().count);
}

std::string with_count(unsigned char byte) {
  std::string bytes(32, '\x5A');
  bytes[20] = static_cast<char>(byte);
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Archives, ReadEntryCount,
    ::testing::Values(CountCase{"Byte0", with_count(0), -1}, CountCase{"Byte1", with_count(1), 0},
                      CountCase{"Byte2", with_count(2), 1}, CountCase{"Byte255", with_count(255), 254},
                      CountCase{"EmptyFile", "", -1}, CountCase{"TwentyBytes", std::string(20, '\x7F'), -1},
                      CountCase{"TwentyOneBytes", std::string(20, '\0') + "\x0C", 11}),
    velmext::testing::CaseName{});

}  // namespace
}  // namespace velmext
