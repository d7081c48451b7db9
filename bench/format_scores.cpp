// Prints what the format analysis concludes for every entry of the archives
// given, one tab-separated line per entry: archive, entry number, length,
// top-ranked option (0 without evidence), own best fit (- when none stands
// out), then the shares of options 1 to 7.
// With --features, what it measured as well. Then, per archive, the
// suggestion for it as a whole.
//   format_scores [--features] ARCHIVE...
#include "analysis/format_scores.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/layout_evidence.hpp"
#include "analysis/rate_evidence.hpp"
#include "analysis/rate_features.hpp"
#include "analysis/suggestion.hpp"
#include "velm_reader.hpp"

using namespace velmext::analysis;

namespace {

void print_features(std::span<const std::byte> entry) {
  const LayoutEvidence e = layout_evidence(entry);
  for (const WidthStatistics& w : e.width)
    std::printf("\tW rough=%.4f off=%.3f win=%.4f acr=%.4f same=%.4f pow=%.3f", w.roughness, w.off_centre,
                w.within_frame, w.across_frames, w.same_channel, w.power_ratio);
  for (const Layout layout : {Layout::eight_mono, Layout::eight_stereo, Layout::sixteen_mono}) {
    const double rate = velmext::sample_formats[rows_of(layout).option_index[0]].sample_rate;
    const RateFeatures f = rate_features(entry, layout, rate);
    const RateEvidence r = rate_evidence(f, rate);
    std::printf("\tR fit=%.2f lo=%.2f hi=%.2f", r.speech_fit, r.log_weight[0], r.log_weight[1]);
    std::printf(" pitch=%.5f voiced=%.2f syl=%.3f sylhi=%.3f oct=", f.pitch, f.voiced_share, f.syllables[0],
                f.syllables[1]);
    for (const double d : f.octave_db) std::printf("%.1f,", d);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool features = false;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--features") == 0) {
    features = true;
    first = 2;
  }
  for (int a = first; a < argc; ++a) {
    const auto archive = velmext::bench::load_archive(argv[a]);
    if (!archive) {
      std::fprintf(stderr, "format_scores: cannot read %s\n", argv[a]);
      return 1;
    }
    std::vector<FormatScores> all;
    for (std::size_t k = 0; k < archive->entries.size(); ++k) {
      const auto entry = archive->entries[k];
      const FormatScores s = score_entry(entry);
      all.push_back(s);
      // The top-ranked option (0 without evidence) and the entry's own best
      // fit, which is unset ('-') when no option stands out.
      const auto top = std::max_element(s.share.begin(), s.share.end()) - s.share.begin();
      const auto best = best_fit(s);
      std::printf("%s\t%zu\t%zu\t%c\t%c", argv[a], k + 1, entry.size(),
                  s.evidence ? static_cast<char>('1' + top) : '0', best ? best->digit() : '-');
      for (const double v : s.share) std::printf("\t%.4f", v);
      if (features) print_features(entry);
      std::printf("\n");
    }
    const Suggestion g = suggest_format(all);
    std::printf("# %s suggested: /%c; next: /%c; confidence: %s\n", argv[a], g.best ? g.best->digit() : '-',
                g.runner_up ? g.runner_up->digit() : '-', confidence_name(g.confidence));
  }
  return 0;
}
