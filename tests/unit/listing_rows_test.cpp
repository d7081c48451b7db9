/*
 * Checks what a listing says about an archive, from the raw directory bytes to the printed lines.
 * describe_entry makes a ListingRow of a record and the entry's first bytes, listing_columns gives
 * the cells of a row, summarize adds the rows up, and summary_lines and listing_lines turn the
 * results into text. The first cases build their input byte by byte, with the VOC contents made
 * once as constants. The later ones start from finished rows or summaries, so they do not depend
 * on describe_entry. No archive is opened: its size is just a number handed in.
 */
#include "run/listing_rows.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.hpp"
#include "voc_writer.hpp"

namespace velmext {
namespace {

using velmext::testing::PrintTo;
using namespace velmext::testing;
using namespace std::string_literals;

// Lays out the fields describe_entry reads: the name from byte 0, the start from byte 16 and the
// length from byte 20. A name may have up to 16 characters, and one of that length has no NUL
// behind it; a longer one would run into the start. Start and length keep 24 bits each, so a case
// must stay below 16777216.
DirectoryRecord record_of(std::uint32_t start, std::uint32_t length, std::string_view name = {}) {
  DirectoryRecord record;
  for (std::size_t i = 0; i < name.size(); ++i) record.bytes[i] = static_cast<std::byte>(name[i]);
  for (std::size_t i = 0; i < 3; ++i) {
    // The lowest byte goes first: 200000 is 0x030D40 and is stored as 40 0D 03.
    record.bytes[16 + i] = static_cast<std::byte>((start >> (8 * i)) & 0xFFU);
    record.bytes[20 + i] = static_cast<std::byte>((length >> (8 * i)) & 0xFFU);
  }
  return record;
}

// The entry's first bytes as a listing reads them: `bytes`, then zeros.
std::vector<std::byte> head_of(std::uint32_t length, std::string_view bytes) {
  // The braces hold a start and an end, so this asks for an entry of `length` bytes at 0. The
  // result has at least 19 bytes, even for an empty entry, and can thus be longer than the entry
  // itself.
  std::vector<std::byte> head(entry_head_size({0, length}));
  // Both bounds matter: a case may give fewer bytes than the head has, or more, as
  // ShortEntryInFrontOfAVocFile does, and then the rest is left out.
  for (std::size_t i = 0; i < std::min(bytes.size(), head.size()); ++i)
    head[i] = static_cast<std::byte>(bytes[i]);
  return head;
}

// The fields up to option are the input, those from past_end on the expected row. The cases fill
// them by position, so a new field has to go into every case too.
struct RowCase {
  const char* name;
  std::uint32_t start;
  std::uint32_t length;
  std::string entry_bytes;  // what lies at start (then zeros)
  std::string record_name;  // the record's first 16 bytes
  char option;              // 0: none
  // How many of the entry's own bytes lie behind the archive's end, so never more than its length:
  // 50 bytes at 99990 give 40, and 50 bytes at 200000 give 50, not 100050.
  std::uint32_t past_end;
  // The length without the 19 bytes of the signature where that is found, and not below 0: 100
  // gives 81, and 5 gives 0. A raw entry keeps its whole length.
  std::uint32_t data_size;
  std::string kind;
  std::string name_cell;
  // Compared only where the case has an option; a dash then means that no duration is known.
  std::string seconds_cell;
};

// The cases' starts are chosen around this size: an entry of 50 bytes at 99950 ends exactly on it
// and is still inside.
constexpr std::uint64_t archive_size = 100000;

class DescribeEntry : public ::testing::TestWithParam<RowCase> {};

// The entry number and the stem are the same for all cases, so the output name is too: the stem,
// an underscore, the number and the extension.
TEST_P(DescribeEntry, GivesTheRowFacts) {
  const RowCase& c = GetParam();
  EntryBytes entry;
  entry.number = 7;
  entry.record = record_of(c.start, c.length, c.record_name);
  const std::vector<std::byte> head = head_of(c.length, c.entry_bytes);
  entry.head = head;
  ListingContext context;
  context.output_stem = "out/TALK";
  context.archive_size = archive_size;
  // Without an option the code stays unset, which also takes the seconds column away.
  if (c.option != 0) context.option_code = OptionCode::from_char(c.option);

  const ListingRow row = describe_entry(entry, context);
  EXPECT_EQ(row.number, 7);
  EXPECT_EQ(row.output_name, "out/TALK_7.wav");
  EXPECT_EQ(row.start, c.start);
  EXPECT_EQ(row.length, c.length);
  EXPECT_EQ(row.past_end, c.past_end);
  EXPECT_EQ(row.data_size, c.data_size);
  EXPECT_EQ(kind_text(row), c.kind);
  // The name column is the last one with and without an option, so it can be taken from the back.
  const std::vector<ListingColumn> columns = listing_columns(context, {});
  EXPECT_EQ(columns.back().cell(row), c.name_cell);
  // Behind entry, output, start, length and past_end, index 5 is the seconds column only when
  // there is an option; otherwise kind stands there. The heading is asserted first, so that a
  // moved column ends the test before a wrong cell is compared.
  if (c.option != 0) {
    ASSERT_EQ(columns[5].heading, "seconds");
    EXPECT_EQ(columns[5].cell(row), c.seconds_cell);
  }
}

// The time constant 131 means 1000000 / (256 - 131) = 8000 Hz. Seven samples last 0.875 ms, which
// the seconds cell rounds to 0.001.
const std::string voc_8000 = VocWriter().sound(131, 0, "samples").bytes();
// Silence of 8000 frames and nothing else: 8-bit mono at the silence's rate.
const std::string silence_only = VocWriter().block(3, "\x3f\x1f\x83").bytes();
// The continuation has no sound block before it, and its three bytes do not count: the two samples
// behind it last 0.25 ms and show as 0.000, where five would last 0.625 ms and show as 0.001.
const std::string continuation_first = VocWriter().block(2, "abc").sound(131, 0, "ab").bytes();
// 1 + 3999 * 2 samples of 4-bit ADPCM.
const std::string adpcm = VocWriter().sound(131, 1, std::string(4000, 'a')).bytes();
// The kind names the first block's format, but the duration takes in both blocks: the two PCM
// samples alone would show as 0.000, and the case expects 0.001.
const std::string adpcm_behind_pcm = VocWriter().sound(131, 0, "ab").sound(131, 2, "ab").bytes();
// 0x200 is 512, the number that the kind text shows behind "codec".
const std::string adpcm16 = VocWriter().new_sound(22050, 4, 1, 0x200, "ab").bytes();
// One block that cannot be decoded is enough to leave the whole entry without a duration, though
// the first block is plain PCM.
const std::string unknown_behind_pcm = VocWriter().sound(131, 0, "ab").sound(131, 5, "ab").bytes();
// An extended block's mode is 0 (mono) or 1 (stereo); 2 is no format at all.
const std::string extended_mode_2 = VocWriter().extended(59731, 0, 2).sound(0, 0, "ab").bytes();

// VOC cases take their length from the built bytes, so they follow a change to those. Under option
// '4' a second is 22050 bytes: 11 bytes are 0.499 ms and round to 0.000, 12 are 0.544 ms and round
// to 0.001. Bytes past the archive's end count towards the duration like the others.
INSTANTIATE_TEST_SUITE_P(
    Entries, DescribeEntry,
    ::testing::Values(
        // Where the entry lies.
        RowCase{"Inside", 100, 50, "abc", "", 0, 0, 50, "raw", "-", ""},
        RowCase{"EndingAtTheEnd", 99950, 50, "abc", "", 0, 0, 50, "raw", "-", ""},
        RowCase{"PartlyPastTheEnd", 99990, 50, "abc", "", 0, 40, 50, "raw", "-", ""},
        RowCase{"WhollyPastTheEnd", 200000, 50, "", "", 0, 50, 50, "raw", "-", ""},
        RowCase{"EmptyPastTheEnd", 200000, 0, "", "", 0, 0, 0, "raw", "-", ""},
        RowCase{"Empty", 100, 0, "", "", 0, 0, 0, "raw", "-", ""},
        // What kind it is.
        RowCase{"Voc", 100, static_cast<std::uint32_t>(voc_8000.size()), voc_8000, "", 0, 0,
                static_cast<std::uint32_t>(voc_8000.size() - 19), "voc 8000Hz 8bit 1ch pcm", "-", ""},
        RowCase{"VocStereoTyped", 100, 100, VocWriter().new_sound(44100, 16, 2, 4, "x").bytes(), "", 0, 0, 81,
                "voc 44100Hz 16bit 2ch pcm16", "-", ""},
        RowCase{"VocWithADamagedHeader", 100, 100, "Creative Voice File\x1b", "", 0, 0, 81,
                "voc? (damaged header)", "-", ""},
        RowCase{"SignatureOnly", 100, 19, "Creative Voice File", "", 0, 0, 0, "voc? (damaged header)", "-",
                ""},
        // A short entry whose 19 compared bytes run into a Creative Voice File behind it.
        RowCase{"ShortEntryInFrontOfAVocFile", 100, 5, voc_8000, "", 0, 0, 0, "voc? (damaged header)", "-",
                ""},
        // The first sound block's fields lie past the entry's end, though in the bytes read.
        RowCase{"VocCutByItsLength", 100, 31, voc_8000, "", 0, 0, 12, "voc? (no sound)", "-", ""},
        // No sound block first, as the probe wants one; the decoder finds the format.
        RowCase{"VocOfSilenceOnly", 100, static_cast<std::uint32_t>(silence_only.size()), silence_only, "",
                '4', 0, static_cast<std::uint32_t>(silence_only.size() - 19), "voc 8000Hz 8bit 1ch pcm", "-",
                "1.000"},
        RowCase{"VocWithAContinuationFirst", 100, static_cast<std::uint32_t>(continuation_first.size()),
                continuation_first, "", '4', 0, static_cast<std::uint32_t>(continuation_first.size() - 19),
                "voc 8000Hz 8bit 1ch pcm", "-", "0.000"},
        // Creative ADPCM is decoded: 8-bit samples, mono, at the block's rate.
        RowCase{"VocOfAdpcm", 100, static_cast<std::uint32_t>(adpcm.size()), adpcm, "", '4', 0,
                static_cast<std::uint32_t>(adpcm.size() - 19), "voc 8000Hz 4bit 1ch adpcm4", "-", "1.000"},
        RowCase{"VocOfAdpcmBehindPcm", 100, static_cast<std::uint32_t>(adpcm_behind_pcm.size()),
                adpcm_behind_pcm, "", '4', 0, static_cast<std::uint32_t>(adpcm_behind_pcm.size() - 19),
                "voc 8000Hz 8bit 1ch pcm", "-", "0.001"},
        // A codec --decode leaves as stored is named, also behind a block it decodes.
        RowCase{"VocOf16BitAdpcm", 100, static_cast<std::uint32_t>(adpcm16.size()), adpcm16, "", '4', 0,
                static_cast<std::uint32_t>(adpcm16.size() - 19),
                "voc 22050Hz 4bit 1ch codec512 (unsupported codec codec512)", "-", "-"},
        RowCase{"VocOfUnknownCodecBehindPcm", 100, static_cast<std::uint32_t>(unknown_behind_pcm.size()),
                unknown_behind_pcm, "", '4', 0, static_cast<std::uint32_t>(unknown_behind_pcm.size() - 19),
                "voc 8000Hz 8bit 1ch pcm (unsupported codec codec5)", "-", "-"},
        RowCase{"VocWithAnExtendedModeNeitherMonoNorStereo", 100,
                static_cast<std::uint32_t>(extended_mode_2.size()), extended_mode_2, "", 0, 0,
                static_cast<std::uint32_t>(extended_mode_2.size() - 19), "voc? (bad format)", "-", ""},
        RowCase{"OtherCaseIsRaw", 100, 40, "creative voice file\x1a", "", 0, 0, 40, "raw", "-", ""},
        // The record's name.
        RowCase{"Name", 100, 1, "", "HELLO", 0, 0, 1, "raw", "HELLO", ""},
        RowCase{"NameOfAll16Bytes", 100, 1, "", "ABCDEFGHIJKLMNOP", 0, 0, 1, "raw", "ABCDEFGHIJKLMNOP", ""},
        RowCase{"NameWithBlanks", 100, 1, "", "my talk", 0, 0, 1, "raw", "my talk", ""},
        RowCase{"BytesBehindTheNulDoNotCount", 100, 1, "", "TONE\0\x01\xff"s, 0, 0, 1, "raw", "TONE", ""},
        RowCase{"ControlByteIsNoName", 100, 1, "", "TO\x01NE", 0, 0, 1, "raw", "-", ""},
        RowCase{"HighByteIsNoName", 100, 1, "", "T\xe9", 0, 0, 1, "raw", "-", ""},
        RowCase{"DeleteIsNoName", 100, 1, "", "A\x7f", 0, 0, 1, "raw", "-", ""},
        // The duration under the option's format.
        RowCase{"OneSecondAt22050", 100, 22050, "", "", '4', 0, 22050, "raw", "-", "1.000"},
        RowCase{"HalfASecondAt22050", 100, 11025, "", "", '4', 0, 11025, "raw", "-", "0.500"},
        RowCase{"SixteenBitStereo", 100, 33000, "", "", '7', 0, 33000, "raw", "-", "1.500"},
        RowCase{"Rounded", 100, 11, "", "", '4', 0, 11, "raw", "-", "0.000"},
        RowCase{"RoundedUp", 100, 12, "", "", '4', 0, 12, "raw", "-", "0.001"},
        RowCase{"PastTheEndCountsToo", 200000, 22050, "", "", '4', 22050, 22050, "raw", "-", "1.000"},
        RowCase{"DecodedDurationForVoc", 100, static_cast<std::uint32_t>(voc_8000.size()), voc_8000, "", '4',
                0, static_cast<std::uint32_t>(voc_8000.size() - 19), "voc 8000Hz 8bit 1ch pcm", "-", "0.001"},
        RowCase{"NoneForDamagedVoc", 100, 19, "Creative Voice File", "", '4', 0, 0, "voc? (damaged header)",
                "-", "-"}),
    velmext::testing::CaseName{});

// The pair is a start and an end, not a start and a length: {100, 1100} gives 1000. The size is
// the entry's own, raised to the 19 bytes of the signature and capped at voc_probe_size, so a huge
// entry costs no more than the probe needs.
TEST(EntryHeadSize, HoldsTheSignatureAndWhatTheProbeReads) {
  EXPECT_EQ(entry_head_size({100, 100}), 19U);
  EXPECT_EQ(entry_head_size({100, 105}), 19U);
  EXPECT_EQ(entry_head_size({100, 1100}), 1000U);
  EXPECT_EQ(entry_head_size({0, 16000000}), voc_probe_size);
}

// Makes a finished row of a raw entry, whose data size is its whole length. past_end is taken as
// given and not worked out, so it has to agree with the archive size the test passes to summarize.
ListingRow row(int number, std::uint32_t start, std::uint32_t length, std::uint32_t past_end) {
  ListingRow r;
  r.number = number;
  r.output_name = "TALK_" + std::to_string(number) + ".wav";
  r.start = start;
  r.length = length;
  r.past_end = past_end;
  r.data_size = length;
  return r;
}

TEST(Summarize, CountsOutputsAndEntriesPastTheEnd) {
  const std::vector<ListingRow> rows{row(1, 96, 10, 0), row(2, 106, 100, 90), row(3, 500, 0, 0),
                                     row(4, 116, 0, 0)};
  // Entry 2 ends at 206, which is 90 past 116. Entry 3 has no bytes that could lie outside, so its
  // past_end is 0 and only its start of 500 gives it away.
  const ListingSummary summary = summarize(rows, 116);
  EXPECT_EQ(summary.entry_count, 4);
  // Each output has a 44-byte WAV header. The 110 bytes of data include the 90 that lie past the
  // end.
  EXPECT_EQ(summary.bytes_to_write, 4 * 44U + 110U);
  EXPECT_EQ(summary.entries_past_end, 2);  // an empty entry at the end is inside, one behind it is not
  // A header of 32 bytes and 32 for each of the four entries. It may exceed the archive size, and
  // summarize passes both on.
  EXPECT_EQ(summary.directory_end, 160U);
  EXPECT_EQ(summary.archive_size, 116U);
}

struct SummaryCase {
  const char* name;
  // Filled by position: entry count, bytes to write, entries past the end, directory end, archive
  // size. The last field is the reason why a run refuses the archive.
  ListingSummary summary;
  std::vector<std::string> lines;
};

class SummaryLines : public ::testing::TestWithParam<SummaryCase> {};

// The order of the lines is compared too: entries past the end first, then the directory, and the
// total last.
TEST_P(SummaryLines, WarnThenSumUp) { EXPECT_EQ(summary_lines(GetParam().summary), GetParam().lines); }

const std::string not_velm = "; this may not be a VELM speech archive";

// A directory that ends exactly at the file's end gives no warning, as in NoEntries with 32 and
// 32. The doubt about the kind of archive follows the two warnings about its layout, not the one
// about refused names.
INSTANTIATE_TEST_SUITE_P(
    Summaries, SummaryLines,
    ::testing::Values(
        SummaryCase{"NoEntries", {0, 0, 0, 32, 32, {}, {}, {}}, {"total: 0 entries, 0 bytes to write"}},
        SummaryCase{"OneEntry", {1, 45, 0, 64, 65, {}, {}, {}}, {"total: 1 entry, 45 bytes to write"}},
        SummaryCase{"OneEntryPastTheEnd",
                    {3, 300, 1, 128, 200, {}, {}, {}},
                    {"warning: 1 entry points past the end of the file" + not_velm,
                     "total: 3 entries, 300 bytes to write"}},
        SummaryCase{"EntriesPastTheEnd",
                    {12, 9000, 12, 416, 416, {}, {}, {}},
                    {"warning: 12 entries point past the end of the file" + not_velm,
                     "total: 12 entries, 9000 bytes to write"}},
        SummaryCase{"DirectoryDoesNotFit",
                    {100, 4400, 0, 3232, 3000, {}, {}, {}},
                    {"warning: the directory of 100 entries needs 3232 bytes, the file has 3000" + not_velm,
                     "total: 100 entries, 4400 bytes to write"}},
        SummaryCase{"HeaderDoesNotFit",
                    {0, 0, 0, 32, 5, {}, {}, {}},
                    {"warning: the directory of 0 entries needs 32 bytes, the file has 5" + not_velm,
                     "total: 0 entries, 0 bytes to write"}},
        SummaryCase{"Both",
                    {2, 88, 2, 96, 40, {}, {}, {}},
                    {"warning: 2 entries point past the end of the file" + not_velm,
                     "warning: the directory of 2 entries needs 96 bytes, the file has 40" + not_velm,
                     "total: 2 entries, 88 bytes to write"}},
        SummaryCase{"RefusedNames",
                    {1, 45, 0, 64, 65, {}, {}, "two of its entries would be written to X.wav"},
                    {"warning: a run refuses this archive: two of its entries would be written to X.wav",
                     "total: 1 entry, 45 bytes to write"}}),
    velmext::testing::CaseName{});

// Numbers are set to the right and text to the left, and the last column gets no trailing blanks.
// The second row has no milliseconds, so its seconds cell is a dash. The total is 2 * 44 + 22050 +
// 5 = 22143.
TEST(ListingLines, AlignColumnsUnderTheirHeadings) {
  Listing listing;
  listing.rows = {row(1, 96, 22050, 0), row(12, 123456, 5, 5)};
  listing.rows[0].record_name = "HELLO WORLD";
  listing.rows[0].milliseconds = 1000;
  listing.rows[1].kind = EntryKind::damaged_voc;
  listing.summary = summarize(listing.rows, 22146);
  ListingContext context;
  context.option_code = OptionCode::from_char('4');
  EXPECT_EQ(listing_lines(listing, listing_columns(context, listing.rows)),
            (std::vector<std::string>{
                "entry  output        start  length  past_end  seconds  fits  kind  name",
                "    1  TALK_1.wav       96   22050         0    1.000  -     raw   HELLO WORLD",
                "   12  TALK_12.wav  123456       5         5        -  -     voc?  -",
                "warning: 1 entry points past the end of the file" + not_velm,
                "total: 2 entries, 22143 bytes to write",
            }));
}

// Without an option both seconds and fits are missing. The kind column is as wide as its longest
// cell, so here the heading is the one that gets padded.
TEST(ListingLines, WithoutAnOptionHaveNoSecondsColumn) {
  Listing listing;
  listing.rows = {row(1, 64, 3, 0)};
  listing.rows[0].kind = EntryKind::voc;
  listing.rows[0].voc_format = {11025, 8, 1, 0};
  listing.summary = summarize(listing.rows, 67);
  EXPECT_EQ(listing_lines(listing, listing_columns(ListingContext{}, listing.rows)),
            (std::vector<std::string>{
                "entry  output      start  length  past_end  kind                      name",
                "    1  TALK_1.wav     64       3         0  voc 11025Hz 8bit 1ch pcm  -",
                "total: 1 entry, 47 bytes to write",
            }));
}

// With no rows the headings alone set the widths.
TEST(ListingLines, OfNoEntriesAreTheHeadingAndTheTotal) {
  const Listing listing{{}, summarize({}, 32), std::nullopt};
  EXPECT_EQ(listing_lines(listing, listing_columns(ListingContext{}, listing.rows)),
            (std::vector<std::string>{"entry  output  start  length  past_end  kind  name",
                                      "total: 0 entries, 0 bytes to write"}));
}

}  // namespace
}  // namespace velmext
