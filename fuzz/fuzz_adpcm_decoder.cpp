// Arbitrary bytes as Creative ADPCM: the first picks the codec and the
// block type, the second how many continuations the rest is cut into; the
// rest is the stream of data. The decoder must give as many samples as the
// blocks hold codes (the reference byte first), and the very samples of a
// plain decoder of the rules, whose state never leaves
// 0..255 and 1..cap; pieces of any size give the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "decode/voc_decoder.hpp"
#include "plain_adpcm.hpp"
#include "voc_writer.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto codec = static_cast<std::uint8_t>(data[0] % 3 + 1);
  const bool new_format = (data[0] & 0x10) != 0;
  const std::size_t pieces = data[1] % 8 + 1;
  const std::string_view stream(reinterpret_cast<const char*>(data + 2), size - 2);

  // The stream cut into a sound block and continuations of nearly equal
  // size (the first may be empty).
  velmext::testing::VocWriter voc;
  const std::size_t cut = stream.size() / pieces;
  const std::string_view first = stream.substr(0, cut);
  if (new_format) {
    voc.new_sound(11025, codec == 1 ? 4 : codec == 2 ? 3 : 2, 1, codec, first);
  } else {
    voc.sound(0xA6, codec, first);
  }
  for (std::size_t at = cut; at < stream.size(); at += cut == 0 ? stream.size() : cut)
    voc.continuation(stream.substr(at, cut == 0 ? std::string_view::npos : cut));
  const std::string& entry = voc.bytes();

  const velmext::VocSummary summary = velmext::summarize_voc(velmext::testing::byte_view(entry));
  if (summary.status != velmext::VocStatus::decoded) std::abort();
  if (summary.format.bits != 8 || summary.format.channels != 1) std::abort();
  const std::uint64_t codes =
      stream.empty() ? 0 : (stream.size() - 1) * velmext::testing::plain_codes_per_byte(codec);
  if (summary.data_size != (stream.empty() ? 0 : 1 + codes)) std::abort();

  const std::string expected = velmext::testing::plain_adpcm_stream(codec, stream);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    if (velmext::testing::decoded_data(entry, summary, piece) != expected) std::abort();
  }
  return 0;
}
