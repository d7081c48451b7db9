// Writes the demo VELM speech archive: four short synthesized sounds, 8 bit
// unsigned mono at 22050 Hz (menu option 4), the last one stored as a
// complete Creative Voice File. Usage: make_demo_archive OUTPUT
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr double sample_rate = 22050.0;
constexpr double pi = 3.14159265358979323846;

// Phase-accumulating oscillator, so that a sweep stays smooth.
Bytes synthesize(double seconds, double (*frequency_at)(double t), double (*level_at)(double t)) {
  Bytes out;
  double phase = 0.0;
  const auto count = static_cast<std::size_t>(seconds * sample_rate);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / sample_rate;
    phase += 2.0 * pi * frequency_at(t) / sample_rate;
    const double value = 128.0 + 100.0 * level_at(t / seconds) * std::sin(phase);
    out.push_back(static_cast<std::uint8_t>(std::lround(value)));
  }
  return out;
}

double fade(double x) { return std::min({1.0, x * 20.0, (1.0 - x) * 20.0}); }
double decay(double x) { return std::min(1.0, x * 50.0) * std::exp(-4.0 * x); }

Bytes tone() {
  return synthesize(
      0.5, [](double) { return 440.0; }, fade);
}
Bytes sweep() {
  return synthesize(
      0.7, [](double t) { return 200.0 + 2600.0 * t; }, fade);
}
Bytes chime() {
  Bytes high = synthesize(
      0.6, [](double) { return 1318.5; }, decay);
  const Bytes low = synthesize(
      0.6, [](double) { return 659.25; }, decay);
  for (std::size_t i = 0; i < high.size(); ++i) high[i] = static_cast<std::uint8_t>((high[i] + low[i]) / 2);
  return high;
}

void put_le(Bytes& bytes, std::size_t at, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A Creative Voice File: 26-byte header, one sound-data block, terminator.
Bytes as_voc(const Bytes& samples) {
  const std::string signature = "Creative Voice File\x1a";
  Bytes voc(signature.begin(), signature.end());
  voc.resize(26 + 6);
  put_le(voc, 20, 26, 2);                                            // header size
  put_le(voc, 22, 0x010A, 2);                                        // version 1.10
  put_le(voc, 24, static_cast<std::uint32_t>(~0x010A + 0x1234), 2);  // version check
  voc[26] = 1;                                                       // sound data
  put_le(voc, 27, static_cast<std::uint32_t>(samples.size() + 2), 3);
  voc[30] = static_cast<std::uint8_t>(256 - 1000000 / 22050);  // time constant
  voc[31] = 0;                                                 // 8-bit unsigned PCM
  voc.insert(voc.end(), samples.begin(), samples.end());
  voc.push_back(0);  // terminator
  return voc;
}

struct Entry {
  const char* name;
  Bytes bytes;
};

Bytes build_archive(const std::vector<Entry>& entries) {
  Bytes archive(32 * (entries.size() + 1), 0);
  const std::string title = "velmext demo archive";
  std::copy(title.begin(), title.begin() + 20, archive.begin());
  archive[20] = static_cast<std::uint8_t>(entries.size() + 1);
  for (std::size_t k = 1; k <= entries.size(); ++k) {
    const Entry& entry = entries[k - 1];
    const std::size_t record = 32 * k;
    const std::string name = entry.name;
    std::copy(name.begin(), name.end(), archive.begin() + static_cast<std::ptrdiff_t>(record));
    put_le(archive, record + 16, static_cast<std::uint32_t>(archive.size()), 3);
    put_le(archive, record + 20, static_cast<std::uint32_t>(entry.bytes.size()), 3);
    archive.insert(archive.end(), entry.bytes.begin(), entry.bytes.end());
  }
  return archive;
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
  out.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_demo_archive: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
