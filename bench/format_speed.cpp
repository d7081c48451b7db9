// Times the format analysis on one core: score_entry over every entry of the
// archives given, repeated until at least a second has passed, and prints the
// sample bytes analysed per second, in all and by entry length.
//   format_speed ARCHIVE...
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

#include "analysis/format_scores.hpp"
#include "velm_reader.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Tally {
  const char* name;
  std::size_t below;  // entries shorter than this many bytes
  double bytes = 0, seconds = 0;
  std::size_t entries = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<velmext::bench::LoadedArchive> archives;
  for (int a = 1; a < argc; ++a) {
    auto archive = velmext::bench::load_archive(argv[a]);
    if (!archive) {
      std::fprintf(stderr, "format_speed: cannot read %s\n", argv[a]);
      return 1;
    }
    archives.push_back(std::move(*archive));
  }
  std::array<Tally, 3> tallies{
      {{"under 16 KiB", 16384}, {"16 to 64 KiB", 65536}, {"64 KiB and more", SIZE_MAX}}};
  double sink = 0, elapsed = 0;
  int rounds = 0;
  while (elapsed < 1.0 || rounds < 3) {
    for (const auto& archive : archives) {
      for (const auto entry : archive.entries) {
        const auto start = Clock::now();
        const auto scores = velmext::analysis::score_entry(entry);
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        sink += scores.share[0];
        elapsed += s;
        Tally& t = *std::find_if(tallies.begin(), tallies.end(),
                                 [&](const Tally& x) { return entry.size() < x.below; });
        t.bytes += static_cast<double>(entry.size());
        t.seconds += s;
        ++t.entries;
      }
    }
    ++rounds;
  }
  double bytes = 0;
  for (const Tally& t : tallies) bytes += t.bytes;
  std::printf("%d rounds, %.0f MB of samples in %.3f s: %.0f MB/s (target at least 100)\n", rounds,
              bytes / 1e6, elapsed, bytes / 1e6 / elapsed);
  for (const Tally& t : tallies)
    if (t.entries > 0)
      std::printf("  entries %-16s %6zu analyses, mean %7.0f bytes, %6.1f us each: %6.0f MB/s\n", t.name,
                  t.entries, t.bytes / static_cast<double>(t.entries),
                  1e6 * t.seconds / static_cast<double>(t.entries), t.bytes / 1e6 / t.seconds);
  return sink < 0 ? 1 : 0;
}
