/*
 * Checks how an archive's directory is read, from the fields of one record through the count byte
 * to the walk over the records and the errors thrown on the way. Archives are byte strings put
 * into a memory file system, opened there and read through the File it gives; the last test wraps
 * that system in one that fails at a planned operation. An entry's end is its start plus a stored
 * length, and the number of entries is the byte at offset 20 minus one, so -1 is a regular count.
 */
#include "archive/directory.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "archive_builder.hpp"
#include "case_name.hpp"
#include "faulty_platform.hpp"
#include "memory_platform.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;

// Bytes 16 to 23 come from the list and the rest hold the filler, so with a filler other than zero
// a decoder that strays outside the eight bytes gives wrong numbers.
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
  // Start plus the length in bytes 20 to 22; the record stores no end.
  std::uint32_t end;
};

class DecodeDirectoryRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(DecodeDirectoryRecord, ReadsTwoLittleEndian24BitFields) {
  const RecordCase& c = GetParam();
  const ArchiveEntry entry = decode_directory_record(record_with(c.bytes_16_to_23, c.filler));
  EXPECT_EQ(entry.start, c.start);
  EXPECT_EQ(entry.end, c.end);
}

// In HighBytesIgnored the start is 0x002710, 10000, and the length 0x010005, 65541, which makes
// the end 75541; the 0xFF in bytes 19 and 23 must not count. Largest shows that an end can need
// more than 24 bits.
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

// The archive holding `bytes`, opened from `files`.
std::unique_ptr<File> opened(testing::MemoryFileSystem& files, const std::string& bytes) {
  files.add("a", bytes);
  auto archive = files.open_archive("a");
  EXPECT_TRUE(archive.ok());
  // EXPECT_TRUE lets the helper run on after a failed open, so it returns null and the caller's
  // ASSERT_TRUE stops the test before the pointer is used.
  return archive.ok() ? std::move(archive).value() : nullptr;
}

struct CountCase {
  const char* name;
  std::string archive;
  // Signed, since a count byte of 0 gives -1.
  std::int16_t count;
};

class ReadEntryCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(ReadEntryCount, IsTheCountByteMinusOne) {
  testing::MemoryFileSystem files;
  const auto archive = opened(files, GetParam().archive);
  ASSERT_TRUE(archive);
  const auto count = read_entry_count(*archive);
  ASSERT_TRUE(count.ok());
  EXPECT_EQ(count.value(), GetParam().count);
}

std::string with_count(unsigned char byte) {
  // The 32 bytes end just where record 1 would begin, so an archive made here holds a count but no
  // records.
  std::string bytes(32, '\x5A');
  bytes[20] = static_cast<char>(byte);
  return bytes;
}

// A file that ends before offset 20 counts as if the byte were 0, which gives -1. Twenty-one bytes
// are the shortest file that holds the byte: 0x0C is 12 and gives 11.
INSTANTIATE_TEST_SUITE_P(
    Archives, ReadEntryCount,
    ::testing::Values(CountCase{"Byte0", with_count(0), -1}, CountCase{"Byte1", with_count(1), 0},
                      CountCase{"Byte2", with_count(2), 1}, CountCase{"Byte255", with_count(255), 254},
                      CountCase{"EmptyFile", "", -1}, CountCase{"TwentyBytes", std::string(20, '\x7F'), -1},
                      CountCase{"TwentyOneBytes", std::string(20, '\0') + "\x0C", 11}),
    velmext::testing::CaseName{});

// Two different sites, so that a thrown failure tells whether the count or a record was being
// read.
constexpr DirectorySites test_sites{{0x7000, 0x0001}, {0x7000, 0x0002}};

struct Visited {
  int number;
  std::uint32_t start;
  std::uint32_t end;
  friend bool operator==(const Visited&, const Visited&) = default;
};

std::vector<Visited> visit_all(const ArchiveDirectory& directory) {
  std::vector<Visited> visited;
  directory.for_each_record([&](int number, const DirectoryRecord& record) {
    // Decoded inside the callback, so that no reference to the record is kept after it returns.
    const ArchiveEntry entry = decode_directory_record(record);
    visited.push_back({number, entry.start, entry.end});
  });
  return visited;
}

struct WalkCase {
  const char* name;
  std::string archive;
  std::int16_t count;
  std::vector<Visited> visited;
};

class ArchiveDirectoryWalk : public ::testing::TestWithParam<WalkCase> {};

// Record k lies 32 bytes behind record k - 1, from offset 32; the count
// byte minus one says how many there are.
TEST_P(ArchiveDirectoryWalk, VisitsEveryRecordInTurn) {
  testing::MemoryFileSystem files;
  const auto archive = opened(files, GetParam().archive);
  ASSERT_TRUE(archive);
  const ArchiveDirectory directory(*archive, test_sites);
  EXPECT_EQ(directory.entry_count(), GetParam().count);
  EXPECT_EQ(visit_all(directory), GetParam().visited);
}

// A count byte of 3 in a 32-byte file promises two records that lie wholly past its end; they are
// still visited and read as zeros. Counts of 0 and -1 visit nothing.
INSTANTIATE_TEST_SUITE_P(
    Archives, ArchiveDirectoryWalk,
    ::testing::Values(WalkCase{"ThreeRecords",
                               testing::ArchiveBuilder(4)
                                   .set_record(1, 100, 5)
                                   .set_record(2, 0x010203, 7)
                                   .set_record(3, 40, 0)
                                   .bytes(),
                               3,
                               {{1, 100, 105}, {2, 0x010203, 0x01020A}, {3, 40, 40}}},
                      WalkCase{"RecordsPastTheEndReadAsZero", with_count(3), 2, {{1, 0, 0}, {2, 0, 0}}},
                      WalkCase{"CountByteOne", with_count(1), 0, {}},
                      WalkCase{"CountByteZero", with_count(0), -1, {}}),
    velmext::testing::CaseName{});

// A failed read ends the walk at the place the caller named for it.
TEST(ArchiveDirectory, FailedReadsThrowAtTheirSites) {
  struct Case {
    int fail_at;  // 1 opens the archive, 2 reads the count, 3 and on the records
    FailSite site;
    std::size_t visited_before;
  };
  // Operation 3 reads record 1 and operation 4 record 2, so one record has been visited when the
  // second case fails. A failed count leaves none visited.
  for (const Case c : {Case{2, test_sites.count, 0}, Case{4, test_sites.record, 1}}) {
    testing::MemoryFileSystem memory;
    memory.add("a", testing::ArchiveBuilder(4).set_record(1, 100, 5).bytes());
    // The plan counts the opening as operation 1, so the cases start at 2 and the archive itself
    // opens.
    testing::FaultPlan plan(c.fail_at, ErrorKind::device_io_error);
    testing::FaultyFileSystem files(memory, plan);
    auto archive = files.open_archive("a");
    ASSERT_TRUE(archive.ok());
    // Declared outside the try, so that the number is still there after the throw.
    std::size_t visited = 0;
    try {
      // The directory is built inside the try too, so a failure thrown while it is built is caught
      // like one from the walk.
      const ArchiveDirectory directory(*archive.value(), test_sites);
      directory.for_each_record([&](int, const DirectoryRecord&) { ++visited; });
      // Without this a swallowed failure of the count could pass, as that case expects no visits
      // anyway.
      ADD_FAILURE() << "no failure at operation " << c.fail_at;
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.error, ErrorKind::device_io_error);
      EXPECT_EQ(failure.site, c.site) << "operation " << c.fail_at;
    }
    EXPECT_EQ(visited, c.visited_before) << "operation " << c.fail_at;
  }
}

}  // namespace
}  // namespace velmext
