// Writes the demo VELM speech archive: four short synthesized sounds, 8 bit
// unsigned mono at 22050 Hz (menu option 4), the last one stored as a
// complete Creative Voice File. Usage: make_demo_archive OUTPUT
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "archive_builder.hpp"
#include "wave/little_endian.hpp"

namespace {

using Bytes = std::string;
namespace le = velmext::little_endian;
constexpr double sample_rate = 22050.0;
constexpr double pi = 3.14159265358979323846;

// Phase-accumulating oscillator, so that a sweep stays smooth.
Bytes synthesize(double seconds, double (*frequency_at)(double t), double (*level_at)(double t)) {
  Bytes out;
  double phase = 0.0;
  // The fraction is cut off: 0.5 s gives 11025 samples.
  const auto count = static_cast<std::size_t>(seconds * sample_rate);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    phase += 2.0 * pi * frequency_at(t) / sample_rate;
    // frequency_at takes seconds, level_at the fraction of the duration from 0 up to 1. Levels
    // must stay within 0 to 1: the value then lies between 28 and 228 and fits an unsigned byte,
    // with 128 as silence.
    const double value = 128.0 + 100.0 * level_at(t / seconds) * std::sin(phase);
    out.push_back(static_cast<char>(static_cast<std::uint8_t>(std::lround(value))));
  }
  return out;
}

// Rises over the first 5% and falls over the last 5%, so the 0.5 s tone has ramps of 25 ms.
double fade(double x) { return std::min({1.0, x * 20.0, (1.0 - x) * 20.0}); }
// The attack takes the first 2%; the level then falls to exp(-4), about 0.02, at the end.
double decay(double x) { return std::min(1.0, x * 50.0) * std::exp(-4.0 * x); }

Bytes tone() {
  return synthesize(
      0.5, [](double) { return 440.0; }, fade);
}
Bytes sweep() {
  // Climbs from 200 Hz to about 2020 Hz at 0.7 s.
  return synthesize(
      0.7, [](double t) { return 200.0 + 2600.0 * t; }, fade);
}
Bytes chime() {
  Bytes high = synthesize(
      0.6, [](double) { return 1318.5; }, decay);
  const Bytes low = synthesize(
      0.6, [](double) { return 659.25; }, decay);
  // Both notes must have the same duration, since the index is bounded by the length of high
  // alone.
  for (std::size_t i = 0; i < high.size(); ++i) {
    // Going through uint8_t keeps samples from 128 up positive where char is signed. Halving the
    // sum keeps silence at 128 and the result within a byte.
    const auto sum =
        static_cast<unsigned>(static_cast<std::uint8_t>(high[i])) + static_cast<std::uint8_t>(low[i]);
    high[i] = static_cast<char>(sum / 2);
  }
  return high;
}

// A Creative Voice File: 26-byte header, one sound-data block, terminator.
Bytes as_voc(const Bytes& samples) {
  Bytes voc = "Creative Voice File\x1a";
  voc.resize(26 + 6);
  // This view points into voc's buffer, so it is taken after the resize and must not be used once
  // samples are appended, which may reallocate.
  const auto fields = std::as_writable_bytes(std::span(voc));
  le::write_u16(fields, 20, 26);                                            // header size
  le::write_u16(fields, 22, 0x010A);                                        // version 1.10
  le::write_u16(fields, 24, static_cast<std::uint16_t>(~0x010A + 0x1234));  // version check
  voc[26] = 1;                                                              // sound data
  // The block size counts the time constant and codec bytes too: 11025 samples give 11027.
  le::write_u24(fields, 27, static_cast<std::uint32_t>(samples.size() + 2));
  // Integer division gives 45, so the byte is 211 and stands for 1000000 / 45, about 22222 Hz, not
  // exactly 22050.
  voc[30] = static_cast<char>(256 - 1000000 / 22050);  // time constant
  voc[31] = 0;                                         // 8-bit unsigned PCM
  voc += samples;
  voc.push_back(0);  // terminator
  return voc;
}

struct Entry {
  const char* name;
  Bytes bytes;
};

Bytes build_archive(const std::vector<Entry>& entries) {
  // One record more than there are entries: entries are numbered from 1.
  velmext::testing::ArchiveBuilder archive(static_cast<int>(entries.size() + 1));
  archive.set_title("velmext demo archive");
  for (std::size_t k = 1; k <= entries.size(); ++k) {
    const Entry& entry = entries[k - 1];
    archive.set_name(static_cast<int>(k), entry.name).add_entry(static_cast<int>(k), entry.bytes);
  }
  return archive.bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_archive OUTPUT\n");
    return 2;
  }
  const Bytes archive = build_archive(
      {{"TONE440", tone()}, {"SWEEP", sweep()}, {"CHIME", chime()}, {"VOCTONE", as_voc(tone())}});
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(archive.data(), static_cast<std::streamsize>(archive.size()));
  // Closing flushes the buffer, so the check below also catches a write that fails only then.
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_demo_archive: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
