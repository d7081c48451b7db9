// Arbitrary bytes as Creative ADPCM: the first picks the codec and the
// block type, the second how many continuations the rest is cut into; the
// rest is the stream of data. The decoder must give as many samples as the
// blocks hold codes (the reference byte first), and the very samples of a
// plain decoder written here from the rules, whose state never leaves
// 0..255 and 1..cap; pieces of any size give the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "decode/voc_decoder.hpp"
#include "voc_writer.hpp"

namespace {

struct Rule {
  unsigned codes_per_byte;
  unsigned up;
  int cap;
};

// Codec 1, 2, 3: 4-bit, 2.6-bit, 2-bit.
Rule rule_of(std::uint8_t codec) {
  if (codec == 1) return {2, 5, 8};
  if (codec == 2) return {3, 3, 16};
  return {4, 1, 32};
}

// The sign and magnitude of code k of `byte`, most significant bits first.
void code_at(std::uint8_t codec, unsigned byte, unsigned k, unsigned& sign, unsigned& magnitude) {
  if (codec == 1) {
    const unsigned nibble = (byte >> (4 - 4 * k)) & 15U;
    sign = nibble >> 3;
    magnitude = nibble & 7U;
  } else if (codec == 3) {
    const unsigned bits = (byte >> (6 - 2 * k)) & 3U;
    sign = bits >> 1;
    magnitude = bits & 1U;
  } else {
    const unsigned shift[3] = {5, 2, 0};
    const unsigned sign_bit[3] = {7, 4, 1};
    sign = (byte >> sign_bit[k]) & 1U;
    magnitude = (byte >> shift[k]) & (k == 2 ? 1U : 3U);
  }
}

std::string plain_decode(std::uint8_t codec, std::string_view stream) {
  std::string samples;
  if (stream.empty()) return samples;
  const Rule rule = rule_of(codec);
  int r = static_cast<unsigned char>(stream[0]);
  int a = 1;
  samples += static_cast<char>(r);
  for (std::size_t i = 1; i < stream.size(); ++i) {
    for (unsigned k = 0; k < rule.codes_per_byte; ++k) {
      unsigned sign = 0;
      unsigned m = 0;
      code_at(codec, static_cast<unsigned char>(stream[i]), k, sign, m);
      const int h = a / 2;
      const int d = static_cast<int>(m) * a + h;
      r = sign != 0 ? (r - d < 0 ? 0 : r - d) : (r + d > 255 ? 255 : r + d);
      if (m == 0) {
        a = h > 1 ? h : 1;
      } else if (m >= rule.up && a < rule.cap) {
        a *= 2;
      }
      if (r < 0 || r > 255 || a < 1 || a > rule.cap) std::abort();
      samples += static_cast<char>(r);
    }
  }
  return samples;
}

}  // namespace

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
  const std::uint64_t codes = stream.empty() ? 0 : (stream.size() - 1) * rule_of(codec).codes_per_byte;
  if (summary.data_size != (stream.empty() ? 0 : 1 + codes)) std::abort();

  const std::string expected = plain_decode(codec, stream);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    if (velmext::testing::decoded_data(entry, summary, piece) != expected) std::abort();
  }
  return 0;
}
