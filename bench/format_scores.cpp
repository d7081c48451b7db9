// The format analysis as --list runs it, for the benchmark: every raw entry
// is read as the listing reads it (velm_reader.hpp) and scored by the same
// code; Creative Voice Files are left out, as the listing leaves them out.
//
//   format_scores [--features] [--model FILE] ARCHIVE...
// prints one tab-separated line per entry: archive, entry number, length,
// top-ranked option (0 without evidence), own best fit (- when none stands
// out), the confidence word the entry would get as an archive of its own,
// then the shares of options 1 to 7 (with --features, what it measured as
// well); then, per archive, the suggestion for it as a whole.
//
//   format_scores --inputs ARCHIVE...
// prints what the rate models are fitted on: a first line "#names", the hash
// of the input names (hexadecimal) and the names; then per entry archive,
// entry, length, evidence (0 or 1), the four layouts' log weights, and for
// each of the three layouts with two rates (8-bit mono, 8-bit stereo,
// 16-bit mono) whether it was measured, the rules' log-odds, the speech fit
// and the inputs, every layout measured whether its formats could fit or
// not.
//
//   format_scores --judge [--rules] [--model FILE] [--high-margin X] INPUTS GROUPS
// scores entries from the lines of INPUTS (as --inputs printed them) and
// suggests a format for each group of GROUPS, whose lines are group,
// archive, entry (a group's lines one after the other); prints per group:
// group, entries, best option, runner-up (0 for none), margin, agreement,
// bytes with evidence, confidence word. With --rules by the rules alone;
// --high-margin replaces the model's margin for "high".
//
// With --model FILE, the rate models and margins of FILE (see
// rate_model_file.hpp) instead of the built-in ones.
#include "analysis/format_scores.hpp"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/layout_evidence.hpp"
#include "analysis/rate_evidence.hpp"
#include "analysis/rate_features.hpp"
#include "analysis/suggestion.hpp"
#include "rate_model_file.hpp"
#include "velm_reader.hpp"

using namespace velmext::analysis;

namespace {

constexpr std::size_t rated_layouts = 3;  // the layouts with two rates come first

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

void print_measures(const EntryMeasures& m) {
  std::printf("\t%d", m.evidence ? 1 : 0);
  for (const double w : m.layout_log_weight) std::printf("\t%.17g", w);
  for (std::size_t l = 0; l < rated_layouts; ++l) {
    const RateMeasures& r = m.rate[l];
    std::printf("\t%d\t%.17g\t%.17g", r.measured ? 1 : 0, r.rule_log_odds, r.speech_fit);
    for (const double v : r.inputs) std::printf("\t%.17g", v);
  }
}

// One line of --inputs after its archive and entry: length, then the measures.
bool parse_measures(const char* text, EntryMeasures& m) {
  char* end = nullptr;
  auto number = [&]() {
    const double v = std::strtod(text, &end);
    const bool ok = end != text;
    text = end;
    return ok ? v : std::nan("");
  };
  m.length = static_cast<std::size_t>(number());
  m.evidence = number() != 0;
  for (double& w : m.layout_log_weight) w = number();
  for (std::size_t l = 0; l < rated_layouts; ++l) {
    RateMeasures& r = m.rate[l];
    r.measured = number() != 0;
    r.rule_log_odds = number();
    r.speech_fit = number();
    for (double& v : r.inputs) v = number();
  }
  return *text == '\0' || *text == '\n';
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  std::string f;
  while (std::getline(in, f, '\t')) out.push_back(f);
  return out;
}

int judge(const std::string& inputs_path, const std::string& groups_path, const RateModels& models,
          bool rules) {
  // The groups first, so that only the entries they name are kept.
  std::vector<std::pair<std::string, std::string>> members;  // group, archive \t entry
  std::set<std::string> wanted;
  {
    std::ifstream in(groups_path);
    if (!in) {
      std::fprintf(stderr, "format_scores: cannot read %s\n", groups_path.c_str());
      return 1;
    }
    std::string line;
    while (std::getline(in, line)) {
      const auto f = fields(line);
      if (f.size() != 3) continue;
      members.emplace_back(f[0], f[1] + "\t" + f[2]);
      wanted.insert(members.back().second);
    }
  }
  std::map<std::string, FormatScores> scores;
  {
    std::ifstream in(inputs_path);
    if (!in) {
      std::fprintf(stderr, "format_scores: cannot read %s\n", inputs_path.c_str());
      return 1;
    }
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty()) continue;
      if (line[0] == '#') {
        const auto f = fields(line);
        if (f[0] != "#names") continue;
        const std::vector<std::string> names(f.begin() + 2, f.end());
        if (names != rate_input_names()) {
          std::fprintf(stderr, "format_scores: the inputs of %s differ from the analysis's\n",
                       inputs_path.c_str());
          return 1;
        }
        continue;
      }
      const std::size_t tab = line.find('\t'),
                        second = tab == std::string::npos ? tab : line.find('\t', tab + 1);
      if (second == std::string::npos) continue;
      const std::string key = line.substr(0, second);
      if (!wanted.count(key)) continue;
      EntryMeasures m;
      if (!parse_measures(line.c_str() + second + 1, m)) {
        std::fprintf(stderr, "format_scores: damaged line for %s\n", key.c_str());
        return 1;
      }
      scores[key] = rules ? rule_scores_of(m) : scores_of(m, models);
    }
  }
  for (std::size_t k = 0; k < members.size();) {
    std::size_t end = k;
    std::vector<FormatScores> group;
    for (; end < members.size() && members[end].first == members[k].first; ++end) {
      const auto found = scores.find(members[end].second);
      if (found == scores.end()) {
        std::fprintf(stderr, "format_scores: no inputs for %s\n", members[end].second.c_str());
        return 1;
      }
      group.push_back(found->second);
    }
    const Suggestion s = suggest_format(group, models);
    std::printf("%s\t%zu\t%c\t%c\t%.6g\t%.4f\t%.0f\t%s\n", members[k].first.c_str(), group.size(),
                s.best ? s.best->digit() : '0', s.runner_up ? s.runner_up->digit() : '0', s.margin,
                s.agreement, s.bytes, confidence_name(s.confidence));
    k = end;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool features = false, inputs = false, judging = false, rules = false;
  double high_margin = 0;
  RateModels models = built_in_rate_models();
  int first = 1;
  for (; first < argc && argv[first][0] == '-'; ++first) {
    if (std::strcmp(argv[first], "--features") == 0) {
      features = true;
    } else if (std::strcmp(argv[first], "--inputs") == 0) {
      inputs = true;
    } else if (std::strcmp(argv[first], "--judge") == 0) {
      judging = true;
    } else if (std::strcmp(argv[first], "--rules") == 0) {
      rules = true;
    } else if (std::strcmp(argv[first], "--high-margin") == 0 && first + 1 < argc) {
      high_margin = std::strtod(argv[++first], nullptr);
    } else if (std::strcmp(argv[first], "--model") == 0 && first + 1 < argc) {
      const auto loaded = velmext::bench::load_rate_models(argv[++first]);
      if (!loaded.models) {
        std::fprintf(stderr, "format_scores: cannot use the models in %s: %s\n", argv[first],
                     loaded.error.c_str());
        return 1;
      }
      models = *loaded.models;
    } else {
      first = argc + 1;
    }
  }
  if (high_margin > 0) models.high_margin = high_margin;
  if (judging) {
    if (first + 2 != argc)
      first = argc + 1;
    else
      return judge(argv[first], argv[first + 1], models, rules);
  }
  if (first > argc) {
    std::fprintf(stderr,
                 "usage: format_scores [--features | --inputs] [--model FILE] ARCHIVE...\n"
                 "       format_scores --judge [--rules] [--model FILE] [--high-margin X] INPUTS GROUPS\n");
    return 2;
  }
  if (inputs) {
    std::printf("#names\t%016" PRIx64, input_list_hash(rate_input_names()));
    for (const std::string& name : rate_input_names()) std::printf("\t%s", name.c_str());
    std::printf("\n");
  }
  for (int a = first; a < argc; ++a) {
    const auto archive = velmext::bench::load_archive(argv[a]);
    if (!archive) {
      std::fprintf(stderr, "format_scores: cannot read %s\n", argv[a]);
      return 1;
    }
    std::vector<FormatScores> all;
    for (const velmext::bench::LoadedEntry& entry : archive->listed) {
      if (entry.voc) continue;
      if (inputs) {
        EntryMeasures m = measure_entry(entry.analysed, true);
        m.length = entry.length;
        std::printf("%s\t%zu\t%zu", argv[a], entry.number, entry.length);
        print_measures(m);
        std::printf("\n");
        continue;
      }
      FormatScores s = score_entry(entry.analysed, models);
      s.length = entry.length;  // as the listing counts it
      all.push_back(s);
      // The top-ranked option (0 without evidence) and the entry's own best
      // fit, which is unset ('-') when no option stands out.
      const auto top = std::max_element(s.share.begin(), s.share.end()) - s.share.begin();
      const auto best = best_fit(s);
      std::printf("%s\t%zu\t%zu\t%c\t%c", argv[a], entry.number, entry.length,
                  s.evidence ? static_cast<char>('1' + top) : '0', best ? best->digit() : '-');
      const FormatScores alone[] = {s};
      std::printf("\t%s", confidence_name(suggest_format(alone, models).confidence));
      for (const double v : s.share) std::printf("\t%.4f", v);
      if (features) print_features(entry.analysed);
      std::printf("\n");
    }
    if (inputs) continue;
    const Suggestion g = suggest_format(all, models);
    std::printf("# %s suggested: /%c; next: /%c; confidence: %s\n", argv[a], g.best ? g.best->digit() : '-',
                g.runner_up ? g.runner_up->digit() : '-', confidence_name(g.confidence));
  }
  return 0;
}
