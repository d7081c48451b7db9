// Prints what the format analysis concludes for every entry of the archives
// given, one tab-separated line per entry: archive, entry number, length,
// top-ranked option (0 without evidence), own best fit (- when none stands
// out), then the shares of options 1 to 7.
// then the confidence word the entry would get as an archive of its own.
// With --features, what it measured as well; with --inputs, instead of the
// shares, the rate model's inputs for the three layouts that have two rates
// (8-bit mono at 11025, 8-bit stereo and 16-bit mono at 5500 Hz), as
// bench/rate_model.py reads them. With --model FILE, the rate models and
// margins of FILE (see rate_model_file.hpp) instead of the built-in ones.
// Then, per archive, the suggestion for it as a whole.
//   format_scores [--features | --inputs] [--model FILE] ARCHIVE...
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
#include "rate_model_file.hpp"
#include "velm_reader.hpp"

using namespace velmext::analysis;

namespace {

void print_features(std::span<const std::byte> entry) {
  const LayoutEvidence e = layout_evidence(entry);
  for (const WidthStatistics& w : e.width)
    std::printf("\tW rough=%.4f off=%.3f win=%.4f acr=%.4f same=%.4f far=%.4f pow=%.3f contrast=%.2f",
                w.roughness, w.off_centre, w.within_frame, w.across_frames, w.same_channel, w.far_across,
                w.power_ratio, w.parity_contrast);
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

void print_inputs(std::span<const std::byte> entry) {
  const LayoutEvidence e = layout_evidence(entry);
  for (const double w : e.log_weight) std::printf("\t%.3f", w);
  for (const Layout layout : {Layout::eight_mono, Layout::eight_stereo, Layout::sixteen_mono}) {
    const double rate = velmext::sample_formats[rows_of(layout).option_index[0]].sample_rate;
    const RateFeatures f = rate_features(entry, layout, rate);
    const RateEvidence r = rate_evidence(f, rate);
    for (const double v : rate_model_inputs(f, rate, r.log_weight[1] - r.log_weight[0], r.speech_fit))
      std::printf("\t%.9g", v);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool features = false, inputs = false;
  RateModels models = built_in_rate_models();
  int first = 1;
  for (; first < argc && argv[first][0] == '-'; ++first) {
    if (std::strcmp(argv[first], "--features") == 0) {
      features = true;
    } else if (std::strcmp(argv[first], "--inputs") == 0) {
      inputs = true;
    } else if (std::strcmp(argv[first], "--model") == 0 && first + 1 < argc) {
      const auto loaded = velmext::bench::load_rate_models(argv[++first]);
      if (!loaded) {
        std::fprintf(stderr, "format_scores: cannot read the models in %s\n", argv[first]);
        return 1;
      }
      models = *loaded;
    } else {
      std::fprintf(stderr, "usage: format_scores [--features | --inputs] [--model FILE] ARCHIVE...\n");
      return 2;
    }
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
      const FormatScores s = score_entry(entry, models);
      all.push_back(s);
      // The top-ranked option (0 without evidence) and the entry's own best
      // fit, which is unset ('-') when no option stands out.
      const auto top = std::max_element(s.share.begin(), s.share.end()) - s.share.begin();
      const auto best = best_fit(s);
      std::printf("%s\t%zu\t%zu\t%c\t%c", argv[a], k + 1, entry.size(),
                  s.evidence ? static_cast<char>('1' + top) : '0', best ? best->digit() : '-');
      const FormatScores alone[] = {s};
      std::printf("\t%s", confidence_name(suggest_format(alone, models).confidence));
      if (inputs) {
        print_inputs(entry);
      } else {
        for (const double v : s.share) std::printf("\t%.4f", v);
      }
      if (features) print_features(entry);
      std::printf("\n");
    }
    const Suggestion g = suggest_format(all, models);
    std::printf("# %s suggested: /%c; next: /%c; confidence: %s\n", argv[a], g.best ? g.best->digit() : '-',
                g.runner_up ? g.runner_up->digit() : '-', confidence_name(g.confidence));
  }
  return 0;
}
