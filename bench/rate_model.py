#!/usr/bin/python3
"""Fits the format analysis's rate models (src/analysis/rate_model.cpp) and
the "high" margin on a development corpus, and reports how they fare on
packages they never heard. Fits only: every entry and archive is scored by
the C++ analysis itself (bench/format_scores --judge), as --list scores it.

Reads what `format_scores --inputs` printed for every archive of the corpus
(its first line names the inputs; they are looked up by name) and the joined
manifest (option, archive, entry, package, voice, seconds, version, name,
kind). The models are boosted decision trees of two levels (each weighs at
most two cues together), one ensemble per kind of pair of rates, over the
inputs of the entry's own layout; beside each, smaller ensembles fitted on
about half the voices each, whose disagreement makes the confidence's "sure"
shares (rate_model.cpp's upper_rate_odds).

Held out by package: each package is scored by trees fitted without it, and
with a "high" margin set on the held-out judgements of the other packages.
Scored are its single entries, the corpus's archives of 8 entries of several
voices, and pools of 2, 4, 8 and 32 entries of at least 1 s of the package
in one format (its voices mixed), and of 8 of one voice.

Prints the figures for the rules alone (the rules' score, before any trees)
and for the trees, then fits on every package and writes OUT/all.model (for
format_scores --model) and OUT/rate_trees.inc (the built-in tables).

  rate_model.py [--without NAME,...] [--reuse] SCORER INPUTS.tsv MANIFEST.tsv OUTDIR

--without leaves out the inputs whose names start with one of the NAMEs (to
measure what a cue gives); --reuse scores with the held-out models OUTDIR
already holds (to measure a change in the scoring alone) and fits no more.
"""
import math
import multiprocessing
import os
import subprocess
import sys
import zlib
from concurrent.futures import ThreadPoolExecutor

import numpy as np

LAYOUT_OF_OPTION = {1: 0, 4: 0, 2: 1, 5: 1, 3: 2, 6: 2, 7: 3}
PAIR_OF_LAYOUT = {0: 0, 1: 1, 2: 1}
UPPER = {4, 5, 6}
SYNTHETIC = {"espeak-ng", "flite", "festival"}
# What "high" must reach in every package, for its entries of 1 s or more and
# for its shorter ones apart: a package's short words can be easy where its
# long lines are not, and the pool of both would hide that.
HIGH_RIGHT = 0.98
# Judgements of "high" a group needs to count: each recording is in the
# corpus as 14 single entries (seven formats, as it is and resampled), which
# are right or wrong together, so 100 are about seven recordings.
LEAST_SAID = 100
MEDIUM_MARGIN = 1.5     # "medium" needs only a best fit of its own (a factor 2)
POOLS = (2, 4, 8, 32)   # entries of one package pooled into an archive
# The trees' log-odds are multiplied by this: an entry's shares then show its
# best rate plainly enough for the listing's "fits" and "differs" (which need
# a factor 2 and 4 between shares), while the confidence margins, set on the
# sharpened shares, keep the words' meaning.
SHARPNESS = 3.0
TREES, DEPTH, LEARNING_RATE, BINS, L2 = 300, 2, 0.15, 32, 1.0
# How sure the trees may be depends on which voices they heard: beside the
# trees fitted on every voice, HALVES smaller ensembles (HALF_TREES trees
# each) are fitted each on about half the voices, drawn at random. Where
# they disagree the answer hangs on the voices heard: the rate's sure
# log-odds, which the confidence is judged on, are its log-odds moved toward
# even by SPREAD times the halves' standard deviation, keeping their sign
# and at least LEAST_LOG_ODDS of their size.
HALVES, HALF_TREES, HALF_SHARE = 16, 50, 0.5
SPREAD, LEAST_LOG_ODDS = 1.5, 0.05
# Packages whose voices are languages, read perhaps by the same translator in
# more than one of them (and in each script of a language, as sr and
# sr@latin): a language's voices count as one for the halves.
BY_LANGUAGE = {"ktuberling", "tuxpaint"}


def input_list_hash(names):
    """64-bit FNV-1a over each name and a newline, as rate_model.cpp's."""
    h = 0xcbf29ce484222325
    for name in names:
        for c in (name + "\n").encode():
            h = ((h ^ c) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h


def load(inputs_path, manifest_path):
    """The input names and the rows: each entry's manifest fields and its
    inputs under each of the three layouts with two rates."""
    manifest = {}
    with open(manifest_path) as f:
        for line in f:
            c = line.rstrip("\n").split("\t")
            manifest[(c[1], int(c[2]))] = c
    names, rows = None, []
    with open(inputs_path) as f:
        for line in f:
            c = line.rstrip("\n").split("\t")
            if c[0] == "#names":
                if names is not None and names != c[2:]:
                    sys.exit("rate_model.py: the inputs' names differ between runs")
                names = c[2:]
                if int(c[1], 16) != input_list_hash(names):
                    sys.exit("rate_model.py: the inputs' hash does not match their names")
                continue
            if line.startswith("#"):
                continue
            m = manifest.get((c[0], int(c[1])))
            if m is None:
                continue
            n = len(names)
            x = np.array([float(v) for v in c[8:]]).reshape(3, 3 + n)[:, 3:]
            rows.append(dict(archive=c[0], entry=int(c[1]), option=int(m[0]), package=m[3], voice=m[3] + "/" + m[4],
                             seconds=float(m[5]), version=m[6], kind=m[8], evidence=c[3] != "0", x=x))
    # In a fixed order, whatever order the parallel runs printed in: sums in
    # another order differ in their last bits, and so would the trees.
    rows.sort(key=lambda r: (r["archive"], r["entry"]))
    return names, rows


# Boosted trees for the logistic loss, on inputs cut into BINS quantiles.
def bin_edges(x, allowed):
    return [np.unique(np.quantile(x[:, j], np.linspace(0, 1, BINS + 1)[1:-1])) if allowed[j] else np.array([])
            for j in range(x.shape[1])]


def binned(x, edges):
    return np.stack([np.searchsorted(edges[j], x[:, j]) for j in range(x.shape[1])], 1)


def grow(xb, g, h, edges, least_hessian):
    """One tree of at most DEPTH levels: nodes as [input, value, below, above]."""
    nodes = []

    def node(idx, depth):
        gs, hs = g[idx].sum(), h[idx].sum()
        me = len(nodes)
        nodes.append([-1, -gs / (hs + L2), 0, 0])
        if depth == DEPTH or len(idx) < 20:
            return me
        best_gain, best = 1e-9, None
        for j in range(xb.shape[1]):
            if len(edges[j]) == 0:
                continue
            gb = np.bincount(xb[idx, j], g[idx], BINS + 1)
            hb = np.bincount(xb[idx, j], h[idx], BINS + 1)
            gl, hl = np.cumsum(gb)[:-1], np.cumsum(hb)[:-1]
            ok = (hl > least_hessian) & (hs - hl > least_hessian)
            gain = np.where(ok, gl ** 2 / (hl + L2) + (gs - gl) ** 2 / (hs - hl + L2) - gs ** 2 / (hs + L2), 0)
            t = int(gain.argmax())
            if gain[t] > best_gain and t < len(edges[j]):
                best_gain, best = gain[t], (j, t)
        if best is None:
            return me
        j, t = best
        below = idx[xb[idx, j] <= t]
        above = idx[xb[idx, j] > t]
        nodes[me] = [j, float(edges[j][t]), node(below, depth + 1), node(above, depth + 1)]
        return me

    node(np.arange(len(g)), 0)
    return nodes


def tree_values(nodes, x):
    """A tree's leaf values, for the boosting's own residuals only."""
    out = np.zeros(len(x))
    stack = [(0, np.arange(len(x)))]
    while stack:
        k, idx = stack.pop()
        j, v, below, above = nodes[k]
        if j < 0:
            out[idx] = v
            continue
        low = x[idx, j] <= v
        stack += [(below, idx[low]), (above, idx[~low])]
    return out


def fit(x, y, w, count, allowed):
    """(bias, trees) in log-odds, already sharpened."""
    if len(y) == 0:
        return 0.0, []
    rate = LEARNING_RATE * TREES / count
    w = w / w.mean()
    edges = bin_edges(x, allowed)
    xb = binned(x, edges)
    p0 = np.clip(np.average(y, weights=w), 1e-3, 1 - 1e-3)
    bias = math.log(p0 / (1 - p0))
    f = np.full(len(y), bias)
    trees = []
    for _ in range(count):
        p = 1 / (1 + np.exp(-f))
        t = grow(xb, w * (p - y), w * p * (1 - p), edges, 0.0025 * w.sum())
        for n in t:
            if n[0] < 0:
                n[1] *= rate
        f += tree_values(t, x)
        trees.append(t)
    for t in trees:
        for n in t:
            if n[0] < 0:
                n[1] *= SHARPNESS
    return SHARPNESS * bias, trees


def speaker(row):
    if row["package"] not in BY_LANGUAGE:
        return row["voice"]
    return "language " + row["voice"].split("/", 1)[1].split("@")[0]


def training_set(rows, pair):
    counts = {}
    for r in rows:
        counts[r["package"]] = counts.get(r["package"], 0) + 1
    xs, ys, ws = [], [], []
    for r in rows:
        layout = LAYOUT_OF_OPTION[r["option"]]
        if layout == 3 or PAIR_OF_LAYOUT[layout] != pair or not r["evidence"] or r["kind"] != "single":
            continue
        xs.append(r["x"][layout])
        ys.append(1.0 if r["option"] in UPPER else 0.0)
        # A package weighs as the root of its number of entries, so that the
        # largest do not decide alone; short entries count less.
        ws.append(min(1.0, r["seconds"]) / math.sqrt(counts[r["package"]]))
    return np.array(xs), np.array(ys), np.array(ws)


def voice_halves(rows):
    """The rows of each of the HALVES draws of about half the voices."""
    voices = sorted({speaker(r) for r in rows})
    draws = []
    for k in range(HALVES):
        rng = np.random.default_rng(k)
        kept = {v for v, u in zip(voices, rng.random(len(voices))) if u < HALF_SHARE}
        draws.append([r for r in rows if speaker(r) in kept])
    return draws


def fit_one(task):
    return fit(*task)


def model_tasks(rows, allowed):
    """What a model is fitted from, as (x, y, w, trees, allowed) for fit_one."""
    tasks = [(*training_set(rows, pair), TREES, allowed) for pair in (0, 1)]
    return tasks + [(*training_set(half, pair), HALF_TREES, allowed) for half in voice_halves(rows)
                    for pair in (0, 1)]


def fit_all(task_lists, jobs):
    """fit_one over every task of every list, JOBS at a time; per list, per
    pair of rates: (trees of every voice, [trees of each half])."""
    tasks = [t for ts in task_lists for t in ts]
    with multiprocessing.Pool(jobs) as pool:
        fitted = pool.map(fit_one, tasks, chunksize=1)
    out, at = [], 0
    for ts in task_lists:
        f = fitted[at:at + len(ts)]
        out.append([(f[pair], f[2 + pair::2]) for pair in (0, 1)])
        at += len(ts)
    return out


def write_model(path, names, models, high):
    def ensemble(f, model):
        bias, trees = model
        f.write("%.17g %d\n" % (bias, len(trees)))
        for t in trees:
            f.write("%d %s\n" % (len(t), " ".join("%d %.17g %d %d" % tuple(n) for n in t)))

    with open(path, "w") as f:
        f.write("inputs %d %s %016x\n" % (len(names), " ".join(names), input_list_hash(names)))
        f.write("%.17g %.17g %.17g %.17g\n" % (high, MEDIUM_MARGIN, SPREAD, LEAST_LOG_ODDS))
        for whole, _ in models:
            ensemble(f, whole)
        f.write("%d\n" % HALVES)
        for _, halves in models:
            for half in halves:
                ensemble(f, half)


def write_tables(path, names, models, high):
    def table(f, name, model):
        bias, trees = model
        f.write("constexpr double %s_rows[] = {\n" % name)
        for t in trees:
            for n in t:
                f.write("    %d, %.17g, %d, %d,\n" % tuple(n))
        f.write("};\nconstexpr std::uint32_t %s_sizes[] = {%s};\n" % (name, ", ".join(str(len(t)) for t in trees)))

    def entry(name, model):
        return "{%.17g, %s_rows, std::size(%s_rows) / 4, %s_sizes, std::size(%s_sizes)}" % (
            model[0], name, name, name, name)

    with open(path, "w") as f:
        f.write("// Written by bench/rate_model.py: the rate trees fitted on every voice of\n"
                "// the development corpus, and those fitted on about half of its voices\n"
                "// each. Each node is input, value, below, above. The trees read the inputs\n"
                "// by place: built_in_input_names lists what each place held when they were\n"
                "// fitted, which must be what rate_model_inputs puts there.\n")
        for (whole, halves), name in zip(models, ("eleven_twentytwo", "five_eleven")):
            table(f, name, whole)
            f.write("constexpr TreeTable %s_trees%s;\n" % (name, entry(name, whole)))
            for k, half in enumerate(halves):
                table(f, "%s_half%d" % (name, k), half)
            f.write("constexpr TreeTable %s_halves[] = {\n%s};\n" % (
                name, "".join("    %s,\n" % entry("%s_half%d" % (name, k), half) for k, half in enumerate(halves))))
        f.write("constexpr double built_in_high_margin = %.17g;\n" % high)
        f.write("constexpr double built_in_medium_margin = %.17g;\n" % MEDIUM_MARGIN)
        f.write("constexpr double built_in_spread = %.17g;\n" % SPREAD)
        f.write("constexpr double built_in_least_log_odds = %.17g;\n" % LEAST_LOG_ODDS)
        f.write("constexpr std::string_view built_in_input_names[] = {\n%s};\n" %
                "".join('    "%s",\n' % n for n in names))
        f.write("constexpr std::uint64_t built_in_input_hash = 0x%016x;\n" % input_list_hash(names))


def archives_to_judge(rows, idx):
    """The groups of entries judged for one package (rows idx): each single
    entry, each archive of 8 of the corpus, and pools of entries of at least
    1 s. As (name, kind, [row indices])."""
    out = []
    groups = {}
    for i in idx:
        r = rows[i]
        if r["kind"] == "single":
            out.append(("single:%s:%d" % (r["archive"], r["entry"]), "single", [i]))
        else:
            groups.setdefault(r["archive"], []).append(i)
    out += [("group:" + a, "group", g) for a, g in sorted(groups.items())]
    # Pools: the package's entries of one format and version, their voices
    # mixed in an order of their own, and of one voice in their own order.
    formats, voices = {}, {}
    for i in idx:
        r = rows[i]
        if r["kind"] == "single" and r["seconds"] >= 1:
            formats.setdefault((r["option"], r["version"]), []).append(i)
            voices.setdefault((r["option"], r["version"], r["voice"]), []).append(i)
    for key, members in sorted(formats.items()):
        members = sorted(members, key=lambda i: zlib.crc32(("%s:%d" % (rows[i]["archive"], rows[i]["entry"])).encode()))
        for n in POOLS:
            for k in range(0, len(members) - n + 1, n):
                out.append(("pool%d:%s:%s:%d" % (n, key[0], key[1], k), "pool%d" % n, members[k:k + n]))
    for key, members in sorted(voices.items()):
        for k in range(0, len(members) - 7, 8):
            out.append(("voice8:%s:%s:%s:%d" % (key[0], key[1], key[2], k), "voice8", members[k:k + 8]))
    return out


def judge(scorer, inputs, work, name, rows, archives, model=None, rules=False, high=None):
    """format_scores --judge over the archives: per archive (best, margin,
    agreement, bytes, word)."""
    groups = os.path.join(work, name + ".groups")
    with open(groups, "w") as f:
        for g, _, members in archives:
            for i in members:
                f.write("%s\t%s\t%d\n" % (g, rows[i]["archive"], rows[i]["entry"]))
    command = [scorer, "--judge"] + (["--rules"] if rules else []) + (["--model", model] if model else [])
    command += (["--high-margin", "%.17g" % high] if high else []) + [inputs, groups]
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    result = {}
    for line in out.splitlines():
        c = line.split("\t")
        result[c[0]] = (int(c[2]), float(c[4]), float(c[5]), float(c[6]), c[7])
    os.remove(groups)
    return result


def high_margin(judged):
    """The least margin from which on "high" is right HIGH_RIGHT of the time
    in every group where it is said at least LEAST_SAID times, at that
    margin and at every larger one: a share that passes at one margin and
    fails above it passed by the luck of the voices judged. judged holds
    (group, right, margin) of single entries."""
    if not judged:
        return 1e12
    group = np.array([g for g, _, _ in judged])
    right = np.array([ok for _, ok, _ in judged], dtype=float)
    margin = np.array([m for _, _, m in judged])
    candidates = np.exp(np.linspace(math.log(2), math.log(1e12), 600))
    passes = np.ones(len(candidates), bool)
    for g in np.unique(group):
        order = np.argsort(-margin[group == g], kind="stable")
        m, r = margin[group == g][order], np.cumsum(right[group == g][order])
        said = np.searchsorted(-m, -candidates, side="right")
        share = np.where(said > 0, r[np.maximum(said - 1, 0)] / np.maximum(said, 1), 1.0)
        passes &= (said < LEAST_SAID) | (share >= HIGH_RIGHT)
    failing = np.where(~passes)[0]
    if len(failing) == 0:
        return float(candidates[0])
    return float(candidates[failing.max() + 1]) if failing.max() + 1 < len(candidates) else 1e12


def margin_judgements(rows, archives, result):
    """(group, right, margin) of a package's single entries, for high_margin:
    the margin counts only with bytes enough for more than "low"."""
    out = []
    for g, kind, members in archives:
        if kind != "single":
            continue
        r = rows[members[0]]
        if not r["evidence"]:
            continue
        best, margin, agreement, bytes_, _ = result[g]
        group = "%s, %s" % (r["package"], "1 s or more" if r["seconds"] >= 1 else "under 1 s")
        out.append((group, best == r["option"], margin if bytes_ >= 4096 and agreement >= 0.9 else 0.0))
    return out


def pct(a, b):
    return "%5.1f%%" % (100 * a / b) if b else "    -"


def report(title, rows, archives_of, results):
    """The tables: single entries per package and length, then each kind of
    archive per package; per word how often it is said and right."""
    tally = {}
    for package, archives in archives_of.items():
        result = results[package]
        for g, kind, members in archives:
            r = rows[members[0]]
            best, _, _, _, word = result[g]
            if kind == "single":
                kind = "single, at least 1 s" if r["seconds"] >= 1 else "single, under 1 s"
            for p in (package, "recorded" if package not in SYNTHETIC else "synthetic", "all"):
                t = tally.setdefault(kind, {}).setdefault(p, {})
                for key, v in (("n", 1), ("right", best == r["option"]),
                               ("layout", best in LAYOUT_OF_OPTION and
                                LAYOUT_OF_OPTION[best] == LAYOUT_OF_OPTION[r["option"]]),
                               (word, 1), (word + "-right", best == r["option"])):
                    t[key] = t.get(key, 0) + v
    kinds = ["single, at least 1 s", "single, under 1 s", "group"] + ["pool%d" % n for n in POOLS] + ["voice8"]
    labels = {"group": "archives of 8 of several voices (the corpus's)", "voice8": "archives of 8 of one voice"}
    for kind in kinds:
        if kind not in tally:
            continue
        label = labels.get(kind, "archives of %s of one package (at least 1 s each)" % kind[4:]
                           if kind.startswith("pool") else kind + " entries")
        print("\n%s, %s (word: share said, right when said)" % (title, label))
        print("  %-12s %6s %7s %7s | %-15s | %-15s | %-15s" % ("package", "n", "option", "layout", "high", "medium",
                                                              "low"))
        order = sorted(p for p in tally[kind] if p not in ("recorded", "synthetic", "all"))
        for p in order + ["recorded", "synthetic", "all"]:
            t = tally[kind].get(p)
            if not t:
                continue
            line = "  %-12s %6d %7s %7s" % (p, t["n"], pct(t["right"], t["n"]), pct(t["layout"], t["n"]))
            for word in ("high", "medium", "low"):
                line += " | %s %s" % (pct(t.get(word, 0), t["n"]), pct(t.get(word + "-right", 0), t.get(word, 0)))
            print(line)
    sys.stdout.flush()


def main():
    args = sys.argv[1:]
    without, reuse = [], False
    while args and args[0] in ("--without", "--reuse"):
        if args[0] == "--reuse":
            reuse, args = True, args[1:]
        else:
            without, args = args[1].split(","), args[2:]
    scorer, inputs, manifest, out = args
    jobs = int(os.environ.get("VELMEXT_JOBS", "4"))
    os.makedirs(out, exist_ok=True)
    names, rows = load(inputs, manifest)
    allowed = np.array([not any(n.startswith(w) for w in without) for n in names])
    if without:
        print("left out: %s" % ", ".join(n for n, a in zip(names, allowed) if not a))
    packages = sorted({r["package"] for r in rows})
    index_of = {p: [i for i, r in enumerate(rows) if r["package"] == p] for p in packages}
    archives_of = {p: archives_to_judge(rows, index_of[p]) for p in packages}

    # The rules alone, their high margin set the same way.
    with ThreadPoolExecutor(jobs) as pool:
        first = dict(zip(packages, pool.map(
            lambda p: judge(scorer, inputs, out, "rules-" + p, rows, archives_of[p], rules=True), packages)))
    marks = {p: margin_judgements(rows, archives_of[p], first[p]) for p in packages}
    highs = {p: high_margin([m for q in packages if q != p for m in marks[q]]) for p in packages}
    with ThreadPoolExecutor(jobs) as pool:
        rules = dict(zip(packages, pool.map(
            lambda p: judge(scorer, inputs, out, "rules-" + p, rows, archives_of[p], rules=True, high=highs[p]),
            packages)))
    report("rules alone, held out by package", rows, archives_of, rules)

    # Held out by package: trees fitted without it, its high margin set on
    # the other packages' held-out judgements.
    models = {p: os.path.join(out, "without-%s.model" % p) for p in packages}
    if not (reuse and all(os.path.exists(m) for m in models.values())):
        fitted = fit_all([model_tasks([rows[i] for q in packages if q != p for i in index_of[q]], allowed)
                          for p in packages], jobs)
        for p, m in zip(packages, fitted):
            write_model(models[p], names, m, 1e300)
    with ThreadPoolExecutor(jobs) as pool:
        first = dict(zip(packages, pool.map(
            lambda p: judge(scorer, inputs, out, p, rows, archives_of[p], model=models[p]), packages)))
    marks = {p: margin_judgements(rows, archives_of[p], first[p]) for p in packages}
    highs = {p: high_margin([m for q in packages if q != p for m in marks[q]]) for p in packages}
    with ThreadPoolExecutor(jobs) as pool:
        held = dict(zip(packages, pool.map(
            lambda p: judge(scorer, inputs, out, p, rows, archives_of[p], model=models[p], high=highs[p]),
            packages)))
    report("trees, held out by package", rows, archives_of, held)
    print("\nhigh margins held out: %s" % ", ".join("%s %.3g" % (p, highs[p]) for p in packages))

    if reuse:
        return
    # Fitted on every package; its high margin set on every held-out judgement.
    whole = fit_all([model_tasks(rows, allowed)], jobs)[0]
    high = high_margin([m for p in packages for m in marks[p]])
    write_model(os.path.join(out, "all.model"), names, whole, high)
    write_tables(os.path.join(out, "rate_trees.inc"), names, whole, high)
    print("\nfitted on every package: high margin %.4g; %s/rate_trees.inc" % (high, out))
    for pair, ((_, trees), _) in zip(("11025/22050 Hz", "5500/11025 Hz"), whole):
        splits = {}
        for t in trees:
            for n in t:
                if n[0] >= 0:
                    splits[n[0]] = splits.get(n[0], 0) + 1
        top = sorted(splits.items(), key=lambda kv: -kv[1])[:8]
        print("  %s trees split most on: %s" % (pair, ", ".join("%s (%d)" % (names[j], c) for j, c in top)))


if __name__ == "__main__":
    main()
