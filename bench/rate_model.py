#!/usr/bin/python3
"""Fits the format analysis's rate models (src/analysis/rate_model.cpp) on a
development corpus and reports how they fare on voices they never saw.

Reads what `format_scores --inputs` printed for every archive of the corpus
and the joined manifest (option, archive, entry, package, voice, seconds,
version, name, kind). The models are boosted decision trees of two levels
(each weighs at most two cues together), one ensemble per kind of pair of
rates, over the inputs of the entry's own layout; beside each, smaller
ensembles fitted on about half the voices each, whose disagreement makes the
confidence's "sure" shares (rate_model.cpp's upper_rate_odds).

Held out by voice: the voices are dealt into FOLDS groups by a hash of their
names (the readers of one language in ktuberling and Tux Paint as one
voice); each group is scored by trees fitted on the others, so every entry is
judged by a model that never heard its speaker (entries of archives of 8
each by the trees that never heard theirs). The "high" margin for a group is
set on the held-out judgements of the other groups. Held out by package
(--by-package): the same with one package left out at a time.

Prints the figures for the rules alone (the score the rules give, before any
model) and for the models, then fits on every voice and writes OUT/all.model
(for format_scores --model) and OUT/rate_trees.inc (the built-in tables).

  rate_model.py [--by-package] INPUTS.tsv MANIFEST.tsv OUTDIR
"""
import math
import multiprocessing
import os
import sys
import zlib

import numpy as np

N_INPUTS = 72
# What rate_model_inputs (rate_model.cpp) puts in each place.
INPUT_NAMES = (["octave %d" % j for j in range(7)] + ["voiced share", "pitch", "has pitch", "syllable rate"]
               + ["spectral change at lag %d" % (5 << l) for l in range(5)]
               + ["change measured", "rules' log-odds", "speech fit"]
               + ["third octave %d" % j for j in range(18)]
               + ["hiss third octave %d" % j for j in range(9)] + ["hiss brightness"]
               + ["band %d change at lag %d" % (b, 5 << l) for l in range(5) for b in range(5)])
LAYOUT_OF_OPTION = {1: 0, 4: 0, 2: 1, 5: 1, 3: 2, 6: 2, 7: 3}
OPTION_LAYOUT = [0, 1, 2, 0, 1, 2, 3]
PAIR_OF_LAYOUT = {0: 0, 1: 1, 2: 1}
UPPER = {4, 5, 6}
SYNTHETIC = {"espeak-ng", "flite", "festival"}
FOLDS = 10
# What "high" must reach in every package, for its entries of 1 s or more and
# for its shorter ones apart: a package's short words can be easy where its
# long lines are not, and the pool of both would hide that.
HIGH_RIGHT = 0.975
# Judgements of "high" a group needs to count: each recording is in the
# corpus as 28 entries (seven formats, as it is and resampled three ways),
# which are right or wrong together, so 200 are about seven recordings.
LEAST_SAID = 200
MEDIUM_MARGIN = 1.5     # "medium" needs only a best fit of its own (a factor 2)
EVIDENT_ENTRIES = 2     # entries beyond these make an archive no surer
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


def load(inputs_path, manifest_path):
    manifest = {}
    with open(manifest_path) as f:
        for line in f:
            c = line.rstrip("\n").split("\t")
            manifest[(c[1], int(c[2]))] = c
    rows = []
    with open(inputs_path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            c = line.rstrip("\n").split("\t")
            m = manifest.get((c[0], int(c[1])))
            if m is None:
                continue
            rows.append(dict(archive=c[0], entry=int(c[1]), option=int(m[0]), package=m[3], voice=m[3] + "/" + m[4],
                             seconds=float(m[5]), kind=m[8], length=int(c[2]), evidence=c[3] != "0",
                             layout_w=np.array([float(v) for v in c[6:10]]),
                             x=np.array([float(v) for v in c[10:10 + 3 * N_INPUTS]]).reshape(3, N_INPUTS)))
    # In a fixed order, whatever order the parallel runs printed in: sums in
    # another order differ in their last bits, and so would the trees.
    rows.sort(key=lambda r: (r["archive"], r["entry"]))
    return rows


# Boosted trees for the logistic loss, on inputs cut into BINS quantiles.
def bin_edges(x):
    return [np.unique(np.quantile(x[:, j], np.linspace(0, 1, BINS + 1)[1:-1])) for j in range(x.shape[1])]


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


def fit(x, y, w, count=TREES):
    """(bias, trees) in log-odds, already sharpened."""
    rate = LEARNING_RATE * TREES / count
    w = w / w.mean()
    edges = bin_edges(x)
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


def log_odds(model, x):
    bias, trees = model
    return np.clip(bias + sum(tree_values(t, x) for t in trees), -30, 30)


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


def model_tasks(rows):
    """What fit_models fits, as (x, y, w, trees) for fit_one."""
    tasks = [(*training_set(rows, pair), TREES) for pair in (0, 1)]
    return tasks + [(*training_set(half, pair), HALF_TREES) for half in voice_halves(rows) for pair in (0, 1)]


def models_of(fitted):
    """Per pair of rates: (trees of every voice, [trees of each half])."""
    return [(fitted[pair], fitted[2 + pair::2]) for pair in (0, 1)]


def fit_all(task_lists):
    """fit_one over every task of every list, VELMEXT_JOBS at a time; the
    models of each list."""
    tasks = [t for ts in task_lists for t in ts]
    jobs = int(os.environ.get("VELMEXT_JOBS", "4"))
    with multiprocessing.Pool(jobs) as pool:
        fitted = pool.map(fit_one, tasks, chunksize=1)
    out, at = [], 0
    for ts in task_lists:
        out.append(models_of(fitted[at:at + len(ts)]))
        at += len(ts)
    return out


def fit_models(rows):
    return fit_all([model_tasks(rows)])[0]


def rate_log_odds(model, x):
    """The whole trees' log-odds and the sure ones, as upper_rate_odds
    (rate_model.cpp) makes them with the halves."""
    whole, halves = model
    z = log_odds(whole, x)
    if not halves:
        return z, z
    spread = np.std([log_odds(h, x) for h in halves], 0)
    return z, np.sign(z) * np.maximum(LEAST_LOG_ODDS * np.abs(z), np.abs(z) - SPREAD * spread)


def speech_likeness(speech_fit):
    """As rate_model.cpp weighs the rate evidence by the rules' speech fit."""
    return 1 / (1 + np.exp(-(np.clip(speech_fit, -60, 60) + 24) / 3))


def shares(rows, models):
    """Each entry's seven shares and its seven sure shares (n x 2 x 7) as
    score_entry computes them; models None for the rules alone."""
    x = np.array([r["x"] for r in rows])
    z = np.zeros((2, len(rows), 3))
    for layout in range(3):
        xl = x[:, layout]
        if models is None:
            zl = (np.clip(xl[:, 17] * 10, -20, 20),) * 2
        else:
            zl = rate_log_odds(models[PAIR_OF_LAYOUT[layout]], xl)
        for k in (0, 1):
            z[k, :, layout] = zl[k] * speech_likeness(xl[:, 18] * 20)
    return np.stack([shares_of(rows, z[0]), shares_of(rows, z[1])], 1)


def shares_of(rows, rate_z):
    """The seven shares from each layout's log-odds of its upper rate."""
    layout_w = np.array([r["layout_w"] for r in rows])
    two_rates = np.array([True, True, True, False])
    # Which layouts have their rates weighed: those whose formats could fit.
    z = np.zeros((len(rows), 4))
    z[:, :3] = rate_z
    weighed = two_rates[None, :] & (layout_w >= math.log(0.25))
    # The others take the top layout's split (the same bytes a second).
    idx = np.arange(len(rows))
    top = layout_w.argmax(1)
    for layout in range(3):
        borrow = ~weighed[:, layout] & two_rates[top] & weighed[idx, np.minimum(top, 2)]
        z[:, layout] = np.where(borrow, z[idx, np.minimum(top, 2)], z[:, layout])
        weighed[:, layout] |= borrow
    lw = np.zeros((len(rows), 7))
    for o in range(7):
        layout = OPTION_LAYOUT[o]
        lw[:, o] = layout_w[:, layout]
        if layout < 3:
            rate = np.minimum(0.0, z[:, layout]) if o >= 3 else np.minimum(0.0, -z[:, layout])
            lw[:, o] += np.where(weighed[:, layout], rate, 0.0)
    s = np.exp(lw - lw.max(1, keepdims=True))
    s /= s.sum(1, keepdims=True)
    evidence = np.array([r["evidence"] for r in rows])
    s[~evidence] = 1 / 7
    return s


def own_best(s):
    """best_fit: the best option when it has twice the second's share, else 0."""
    order = np.argsort(-s, axis=1, kind="stable")
    idx = np.arange(len(s))
    return np.where(s[idx, order[:, 0]] >= 2 * s[idx, order[:, 1]], order[:, 0] + 1, 0)


def suggestion(s, lengths, evidence, high, medium=MEDIUM_MARGIN):
    """suggest_format for one archive of entries' shares and sure shares
    (k x 2 x 7): (best option, margin, word)."""
    if not evidence.any():
        return 0, 0.0, "low"
    share = s[evidence, 0].mean(0)
    order = np.argsort(-share, kind="stable")
    best = order[0] + 1
    # The confidence is judged on the sure shares, against the best format's
    # closest rival among them.
    sure = s[:, 1]
    mine = own_best(sure) * evidence
    decided = (mine > 0).sum()
    agreement = (mine == best).sum() / decided if decided > 0 else 0
    rival_share = sure[evidence].mean(0)
    rival_share[order[0]] = -1
    rival = int(np.argmax(rival_share))
    tiny = 1e-300
    lead = (np.log(np.maximum(sure[evidence][:, order[0]], tiny))
            - np.log(np.maximum(sure[evidence][:, rival], tiny)))
    # Surer the more entries weigh in, as a mean over n draws is sqrt(n) times
    # surer, up to EVIDENT_ENTRIES (one voice's entries are not independent
    # draws: held out by package, more made "high" wrong more often).
    margin = math.exp(min(lead.mean() * math.sqrt(min(len(lead), EVIDENT_ENTRIES)), 700))
    if lengths[evidence].sum() < 4096:
        word = "low"
    elif margin >= high and agreement >= 0.9:
        word = "high"
    elif margin >= medium and agreement >= 0.6:
        word = "medium"
    else:
        word = "low"
    return best, margin, word


def high_margin(judged):
    """The least margin from which on "high" is right HIGH_RIGHT of the time
    in every group where it is said at least LEAST_SAID times, at that
    margin and at every larger one: a share that passes at one margin and
    fails above it passed by the luck of the voices judged. judged holds
    (group, right, margin) of single entries."""
    group = np.array([g for g, _, _ in judged])
    right = np.array([ok for _, ok, _ in judged], dtype=float)
    margin = np.array([m for _, _, m in judged])
    candidates = np.exp(np.linspace(math.log(2), math.log(1e12), 600))
    passes = np.ones(len(candidates), bool)
    for g in np.unique(group):
        # Of the group's judgements by falling margin, how many are at least
        # each candidate and how many of those are right.
        order = np.argsort(-margin[group == g], kind="stable")
        m, r = margin[group == g][order], np.cumsum(right[group == g][order])
        said = np.searchsorted(-m, -candidates, side="right")
        share = np.where(said > 0, r[np.maximum(said - 1, 0)] / np.maximum(said, 1), 1.0)
        passes &= (said < LEAST_SAID) | (share >= HIGH_RIGHT)
    failing = np.where(~passes)[0]
    if len(failing) == 0:
        return float(candidates[0])
    return float(candidates[failing.max() + 1]) if failing.max() + 1 < len(candidates) else 1e12


def folds(rows, by_package):
    """The group each entry is held out with: its package's, or its voice's."""
    if by_package:
        fold_of = {p: i for i, p in enumerate(sorted({r["package"] for r in rows}))}
        fold = np.array([fold_of[r["package"]] for r in rows])
    else:
        voices = sorted({speaker(r) for r in rows}, key=lambda v: (zlib.crc32(v.encode()), v))
        fold_of = {v: i % FOLDS for i, v in enumerate(voices)}
        fold = np.array([fold_of[speaker(r)] for r in rows])
    return fold


# Packages whose voices are languages, read perhaps by the same translator in
# more than one of them (and in each script of a language, as sr and
# sr@latin): a language's voices are held out together, so that none is
# judged by trees that heard its reader.
BY_LANGUAGE = {"ktuberling", "tuxpaint"}


def speaker(row):
    if row["package"] not in BY_LANGUAGE:
        return row["voice"]
    return "language " + row["voice"].split("/", 1)[1].split("@")[0]


def held_out(rows, fold):
    """Each entry's shares from models fitted without its fold."""
    s = np.zeros((len(rows), 2, 7))
    groups = np.unique(fold)
    fitted = fit_all([model_tasks([r for r, f in zip(rows, fold) if f != k]) for k in groups])
    for k, models in zip(groups, fitted):
        idx = np.where(fold == k)[0]
        s[idx] = shares([rows[i] for i in idx], models)
    return s


def pct(a, b):
    return "%5.1f%%" % (100 * a / b) if b else "    -"


def report(name, rows, s, fold, high_of_fold):
    option = np.array([r["option"] for r in rows])
    package = np.array([r["package"] for r in rows])
    seconds = np.array([r["seconds"] for r in rows])
    lengths = np.array([r["length"] for r in rows], dtype=float)
    evidence = np.array([r["evidence"] for r in rows])
    single = np.array([r["kind"] == "single" for r in rows])
    top = np.where(evidence, s[:, 0].argmax(1) + 1, 0)
    layout = np.array([LAYOUT_OF_OPTION.get(o, -1) for o in top])
    right = top == option
    right_layout = layout == np.array([LAYOUT_OF_OPTION[o] for o in option])
    synthetic = np.isin(package, list(SYNTHETIC))
    words = []
    for i in range(len(rows)):
        words.append(suggestion(s[i:i + 1], lengths[i:i + 1], evidence[i:i + 1], high_of_fold[fold[i]])[2]
                     if single[i] else "")
    words = np.array(words)

    print("\n%s, single entries: right option, right layout" % name)
    for label, sel in (("recorded voices, at least 1 s", ~synthetic & (seconds >= 1)),
                       ("recorded voices, under 1 s", ~synthetic & (seconds < 1)),
                       ("synthetic voices, at least 1 s", synthetic & (seconds >= 1)),
                       ("synthetic voices, under 1 s", synthetic & (seconds < 1))):
        sel = sel & single
        print("  %-31s %6d entries %s %s" % (label + ":", sel.sum(), pct(right[sel].sum(), sel.sum()),
                                             pct(right_layout[sel].sum(), sel.sum())))
    for length, long_enough in (("at least 1 s", seconds >= 1), ("under 1 s", seconds < 1)):
        print("%s, per package, single entries %s (word: share said, right when said)" % (name, length))
        print("  %-11s %6s %7s %7s | %-15s | %-15s | %-15s" % ("package", "n", "option", "layout", "high", "medium",
                                                             "low"))
        for p in sorted(set(package)) + ["recorded", "all"]:
            sel = single & long_enough & (package == p if p not in ("recorded", "all") else
                                          (~synthetic if p == "recorded" else True))
            if not sel.any():
                continue
            line = "  %-11s %6d %7s %7s" % (p, sel.sum(), pct(right[sel].sum(), sel.sum()),
                                           pct(right_layout[sel].sum(), sel.sum()))
            for word in ("high", "medium", "low"):
                said = sel & (words == word)
                line += " | %s %s" % (pct(said.sum(), sel.sum()), pct(right[said].sum(), said.sum()))
            print(line)
    groups = {}
    for i, r in enumerate(rows):
        if r["kind"] == "group":
            groups.setdefault(r["archive"], []).append(i)
    tally_archives("%s, archives of 8 entries of several voices of one package" % name, rows, s, fold, high_of_fold,
                   groups.values())
    # A game's archive often holds one speaker, whose entries mislead
    # together: archives of 8 single entries of one voice and format.
    voices = {}
    for i, r in enumerate(rows):
        if r["kind"] == "single":
            voices.setdefault((r["archive"], r["voice"]), []).append(i)
    tally_archives("%s, archives of 8 single entries of one voice" % name, rows, s, fold, high_of_fold,
                   [idx[k:k + 8] for idx in voices.values() for k in range(0, len(idx) - 7, 8)])


def tally_archives(title, rows, s, fold, high_of_fold, archives):
    """Prints how often each archive (a list of row indices) is right, per
    package and per word."""
    option = np.array([r["option"] for r in rows])
    package = np.array([r["package"] for r in rows])
    lengths = np.array([r["length"] for r in rows], dtype=float)
    evidence = np.array([r["evidence"] for r in rows])
    tally = {}
    for idx in archives:
        idx = np.array(idx)
        # The margin of the fold most of the archive's entries belong to.
        high = high_of_fold[np.bincount(fold[idx]).argmax()]
        best, _, word = suggestion(s[idx], lengths[idx], evidence[idx], high)
        for p in (package[idx[0]], "all"):
            t = tally.setdefault(p, {"n": 0, "right": 0})
            t["n"] += 1
            t["right"] += best == option[idx[0]]
            t[word] = t.get(word, 0) + 1
            t[word + "-right"] = t.get(word + "-right", 0) + (best == option[idx[0]])

    print("%s: archives, right option (word: share said, right when said)" % title)
    for p in sorted(tally):
        t = tally[p]
        line = "  %-11s %6d %7s" % (p, t["n"], pct(t["right"], t["n"]))
        for word in ("high", "medium", "low"):
            line += " | %s %s" % (pct(t.get(word, 0), t["n"]), pct(t.get(word + "-right", 0), t.get(word, 0)))
        print(line)


def margins_by_fold(rows, s, fold):
    """Each fold's "high" margin, set on the single entries of the other folds."""
    option = np.array([r["option"] for r in rows])
    keep = np.array([r["kind"] == "single" and r["evidence"] for r in rows])
    lengths = np.array([r["length"] for r in rows], dtype=float)
    judged = []
    for i in np.where(keep)[0]:
        best, margin, _ = suggestion(s[i:i + 1], lengths[i:i + 1], np.array([True]), math.inf)
        group = "%s, %s" % (rows[i]["package"], "1 s or more" if rows[i]["seconds"] >= 1 else "under 1 s")
        judged.append((fold[i], group, best == option[i], margin if lengths[i] >= 4096 else 0.0))
    out = {}
    for k in np.unique(fold):
        out[k] = high_margin([(p, ok, m) for f, p, ok, m in judged if f != k])
    return out, high_margin([(p, ok, m) for _, p, ok, m in judged])


def write_tables(out, models, high):
    def ensemble(f, model):
        bias, trees = model
        f.write("%.17g %d\n" % (bias, len(trees)))
        for t in trees:
            f.write("%d %s\n" % (len(t), " ".join("%d %.17g %d %d" % tuple(n) for n in t)))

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

    with open(os.path.join(out, "all.model"), "w") as f:
        f.write("%.17g %.17g %.17g %.17g\n" % (high, MEDIUM_MARGIN, SPREAD, LEAST_LOG_ODDS))
        for whole, _ in models:
            ensemble(f, whole)
        f.write("%d\n" % HALVES)
        for _, halves in models:
            for half in halves:
                ensemble(f, half)
    with open(os.path.join(out, "rate_trees.inc"), "w") as f:
        f.write("// Written by bench/rate_model.py: the rate trees fitted on every voice of\n"
                "// the development corpus, and those fitted on about half of its voices\n"
                "// each. Each node is input, value, below, above.\n")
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


def main():
    args = sys.argv[1:]
    by_package = args[0] == "--by-package"
    if by_package:
        args = args[1:]
    rows = load(args[0], args[1])
    out = args[2]
    os.makedirs(out, exist_ok=True)
    held = "package" if by_package else "voice (%d groups of voices)" % FOLDS
    fold = folds(rows, by_package)
    rules = shares(rows, None)
    rule_margins, _ = margins_by_fold(rows, rules, fold)
    report("rules", rows, rules, fold, rule_margins)
    s = held_out(rows, fold)
    margins, _ = margins_by_fold(rows, s, fold)
    report("models, held out by " + held, rows, s, fold, margins)
    models = fit_models(rows)
    _, high = margins_by_fold(rows, s, fold)
    write_tables(out, models, high)
    print("\nfitted on every voice: high margin %.4g; %s/rate_trees.inc" % (high, out))
    for pair, ((_, trees), _) in zip(("11025/22050 Hz", "5500/11025 Hz"), models):
        splits = {}
        for t in trees:
            for n in t:
                if n[0] >= 0:
                    splits[n[0]] = splits.get(n[0], 0) + 1
        top = sorted(splits.items(), key=lambda kv: -kv[1])[:8]
        print("  %s trees split most on: %s" % (pair, ", ".join("%s (%d)" % (INPUT_NAMES[j], c) for j, c in top)))


if __name__ == "__main__":
    main()
