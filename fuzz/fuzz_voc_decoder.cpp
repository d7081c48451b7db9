// Arbitrary bytes as a Creative Voice File entry (the signature is put in
// front unless they start with it). The decoder must never read outside the
// entry, never give more data than its blocks allow (nor more silence than
// its bound), hand out segments in entry order without reading a byte
// twice, and agree with its summary; read only as it asks for bytes, it
// must give the same.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "decode/voc_decoder.hpp"
#include "voc_writer.hpp"

namespace {

using velmext::Segment;
using velmext::SegmentKind;
using velmext::VocStatus;
using velmext::VocSummary;

constexpr std::string_view signature = "Creative Voice File";

std::uint32_t le(const std::vector<std::byte>& bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value |= std::to_integer<std::uint32_t>(bytes[at + i]) << (8 * i);
  return value;
}

// The most data the blocks can give, walked here on their own: every
// payload byte at most four samples (2-bit ADPCM), and silence at most
// max_silence_size in all.
std::uint64_t most_data(const std::vector<std::byte>& entry) {
  if (entry.size() < 22) return 0;
  std::uint64_t payload = 0;
  for (std::size_t at = le(entry, 20, 2); at + 4 <= entry.size() && entry[at] != std::byte{0};) {
    const std::size_t held = std::min<std::size_t>(le(entry, at + 1, 3), entry.size() - at - 4);
    if (entry[at] != std::byte{3}) payload += held;
    at += 4 + held;
  }
  return 4 * payload + velmext::max_silence_size;
}

// How many entry bytes the segment reads from its offset on (a split
// sample: the first of its two).
std::uint64_t source_size(const Segment& segment) {
  switch (segment.kind) {
    case SegmentKind::copy:
      return segment.size;
    case SegmentKind::fill:
      return 0;
    case SegmentKind::a_law:
    case SegmentKind::mu_law:
      return segment.size / 2;
    case SegmentKind::split_sample:
      return 1;
    case SegmentKind::adpcm4:
    case SegmentKind::adpcm2_6:
    case SegmentKind::adpcm2: {
      const std::uint64_t per_byte = velmext::codes_per_byte(velmext::adpcm_codec_of(segment.kind));
      const std::uint64_t codes = segment.size - (segment.reference ? 1 : 0);
      return (segment.reference ? 1 : 0) + (codes + per_byte - 1) / per_byte;
    }
  }
  return 0;
}

bool same(const VocSummary& a, const VocSummary& b) {
  return a.status == b.status && a.format == b.format && a.codec == b.codec && a.mixed == b.mixed &&
         a.data_size == b.data_size && a.seconds == b.seconds;
}

// Renders the segment in uneven pieces (a fill, its first bytes) and checks
// what copies, split samples and fills give.
void check_rendering(const std::vector<std::byte>& entry, velmext::SegmentRenderer& renderer,
                     const Segment& segment, std::vector<std::byte>& out) {
  const std::uint64_t shown =
      segment.kind == SegmentKind::fill ? std::min<std::uint64_t>(segment.size, 4096) : segment.size;
  out.assign(static_cast<std::size_t>(shown), std::byte{0x5A});
  for (std::uint64_t done = 0, piece = 1; done < shown; done += piece, piece = piece * 2 + 1) {
    piece = std::min(piece, shown - done);
    renderer.render(segment, done, std::span(out).subspan(done, piece));
  }
  if (segment.kind == SegmentKind::copy &&
      std::memcmp(out.data(), entry.data() + segment.offset, out.size()) != 0) {
    std::abort();
  }
  if (segment.kind == SegmentKind::split_sample &&
      (segment.size != 2 || out[0] != entry[segment.offset] || out[1] != entry[segment.second_offset])) {
    std::abort();
  }
  if (segment.kind == SegmentKind::fill &&
      std::any_of(out.begin(), out.end(), [&](std::byte b) { return b != segment.fill; })) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::byte> entry;  // exactly the entry, so that a read past it is caught
  if (input.substr(0, signature.size()) != signature) {
    for (const char c : signature) entry.push_back(static_cast<std::byte>(c));
  }
  for (const char c : input) entry.push_back(static_cast<std::byte>(c));
  entry.shrink_to_fit();

  const VocSummary summary = velmext::summarize_voc(entry);
  if (!same(summary, velmext::summarize_voc(entry))) std::abort();
  velmext::VocSegments segments(entry, summary);
  if (summary.status != VocStatus::decoded) {
    if (segments.next().has_value()) std::abort();
    return 0;
  }

  const velmext::WaveFormat& format = summary.format;
  if (format.channels == 0 || format.rate == 0 || (format.bits != 8 && format.bits != 16)) std::abort();
  if (velmext::byte_rate_of(format) > 0xFFFFFFFFU) std::abort();
  if (summary.data_size > velmext::max_wave_data_size || summary.data_size > most_data(entry)) std::abort();
  if (!std::isfinite(summary.seconds) || summary.seconds < 0) std::abort();
  if ((summary.data_size > 0) != (summary.seconds > 0)) std::abort();

  std::uint64_t total = 0;
  std::uint64_t silence = 0;
  // Sources lie behind the first block's header, in entry order, none read twice.
  std::uint64_t read_up_to = le(entry, 20, 2) + 4U;
  std::vector<std::byte> out;
  velmext::SegmentRenderer renderer(entry);
  while (const std::optional<Segment> segment = segments.next()) {
    if (segment->size == 0) std::abort();
    if (segment->kind != SegmentKind::fill) {
      if (segment->offset < read_up_to || segment->offset + source_size(*segment) > entry.size())
        std::abort();
      read_up_to = segment->offset + source_size(*segment);
      if (segment->kind == SegmentKind::split_sample) {
        if (segment->second_offset < read_up_to || segment->second_offset >= entry.size()) std::abort();
        read_up_to = segment->second_offset + 1;
      }
    }
    if ((segment->kind == SegmentKind::a_law || segment->kind == SegmentKind::mu_law) &&
        segment->size % 2 != 0) {
      std::abort();
    }
    check_rendering(entry, renderer, *segment, out);
    total += segment->size;
    if (segment->kind == SegmentKind::fill) silence += segment->size;
  }
  if (total != summary.data_size || silence > velmext::max_silence_size) std::abort();
  // Read only as the decoder asks, in pieces, the same data as from the entry held whole.
  if (summary.data_size <= (1U << 20)) {
    const std::string_view whole(reinterpret_cast<const char*>(entry.data()), entry.size());
    const velmext::testing::SparingDecode sparing = velmext::testing::decode_sparingly(whole, 777);
    if (!same(sparing.summary, summary) || sparing.data != velmext::testing::decoded_data(whole, summary) ||
        sparing.largest_read > 777) {
      std::abort();
    }
  }
  return 0;
}
