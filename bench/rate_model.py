#!/usr/bin/python3
"""Tunes the format analysis's rate models (src/analysis/rate_model.cpp) on
a development corpus, leaving one package out at a time.

Reads what `format_scores --inputs` printed for the single-entry archives and
the joined manifest (option, archive, entry, package, voice, seconds,
version, name, kind). For each package P it fits the models on every other
package, sets the confidence margins on those packages' own held-out
predictions (each of them left out in turn: nested), and writes
OUT/without-P.model; the benchmark scores P with that file only. Then it
fits on every package and writes OUT/all.model and the C++ initialiser
OUT/all.inc for the built-in models.

  rate_model.py INPUTS.tsv MANIFEST.tsv OUTDIR
"""
import math
import os
import sys

import numpy as np

N_INPUTS = 19
# Inputs of layouts 8-bit mono (pair 0), 8-bit stereo and 16-bit mono (pair 1).
LAYOUT_OF_OPTION = {1: 0, 4: 0, 2: 1, 5: 1, 3: 2, 6: 2, 7: 3}
UPPER = {4, 5, 6}
PAIR_OF_LAYOUT = {0: 0, 1: 1, 2: 1}
HIGH_RIGHT = 0.975     # what "high" must reach on every training package
MEDIUM_MARGIN = 1.5    # "medium" needs only a best fit of its own (a factor 2)
L2 = 1.0
# The inputs the models use (rate_model.cpp lists them): pitch, the
# spectrum's change, the syllable rate and the rules' score. The long-term
# spectrum's octaves are left out: on recorded voices they told the rates
# apart in opposite ways from one package to the next.
# The models' log-odds are multiplied by this: an entry's shares then show
# its best rate plainly enough for the listing's "fits" and "differs" (which
# need a factor 2 and 4 between shares), while the confidence margins, set
# on the sharpened shares, keep the words' meaning.
SHARPNESS = 3.0
USED = [8, 9, 10, 11, 12, 13, 14, 15, 16, 17]


def load(inputs_path, manifest_path):
    manifest = {}
    with open(manifest_path) as f:
        for line in f:
            c = line.rstrip("\n").split("\t")
            if c[8] != "single":
                continue
            manifest[(c[1], int(c[2]))] = (int(c[0]), c[3], c[4], float(c[5]))
    rows = []
    with open(inputs_path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            c = line.rstrip("\n").split("\t")
            key = (c[0], int(c[1]))
            if key not in manifest:
                continue
            option, package, voice, seconds = manifest[key]
            layout_w = np.array([float(v) for v in c[6:10]])
            x = np.array([float(v) for v in c[10:10 + 3 * N_INPUTS]]).reshape(3, N_INPUTS)
            rows.append(dict(option=option, package=package, voice=voice, seconds=seconds,
                             length=int(c[2]), evidence=c[3] != "0", layout_w=layout_w, x=x))
    return rows


def fit(x, y, w):
    """L2-regularised logistic regression by Newton's method, on standardised inputs;
    returns (bias, weights) in the raw inputs' units."""
    mean = np.average(x, axis=0, weights=w)
    scale = np.sqrt(np.average((x - mean) ** 2, axis=0, weights=w))
    scale[scale < 1e-6] = 1
    z = (x - mean) / scale
    z = np.hstack([np.ones((len(z), 1)), z])
    beta = np.zeros(z.shape[1])
    reg = np.full(z.shape[1], L2 / w.sum() * len(w))
    reg[0] = 0
    for _ in range(30):
        p = 1 / (1 + np.exp(-np.clip(z @ beta, -30, 30)))
        g = z.T @ (w * (p - y)) + reg * beta * w.sum() / len(w)
        h = (z * (w * p * (1 - p))[:, None]).T @ z + np.diag(reg * w.sum() / len(w))
        step = np.linalg.solve(h, g)
        beta -= step
        if np.max(np.abs(step)) < 1e-8:
            break
    weights = beta[1:] / scale
    bias = beta[0] - np.sum(weights * mean)
    return bias, weights


def training_set(rows, pair):
    xs, ys, ws = [], [], []
    counts = {}
    for r in rows:
        counts[r["package"]] = counts.get(r["package"], 0) + 1
    for r in rows:
        layout = LAYOUT_OF_OPTION[r["option"]]
        if layout == 3 or PAIR_OF_LAYOUT[layout] != pair or not r["evidence"]:
            continue
        xs.append(r["x"][layout])
        ys.append(1.0 if r["option"] in UPPER else 0.0)
        # Each package weighs the same, so that the largest do not decide
        # alone; short entries count less.
        ws.append(min(1.0, r["seconds"]) / counts[r["package"]])
    return np.array(xs), np.array(ys), np.array(ws)


def fit_models(rows):
    models = []
    for pair in (0, 1):
        x, y, w = training_set(rows, pair)
        bias, used = fit(x[:, USED], y, w)
        bias, used = SHARPNESS * bias, SHARPNESS * used
        weights = np.zeros(N_INPUTS)
        weights[USED] = used
        models.append((bias, weights))
    return models


def speech_likeness(fit):
    """As rate_model.cpp weighs the rate evidence by the rules' speech fit."""
    return 1 / (1 + np.exp(-(np.clip(fit, -60, 60) + 24) / 3))


def judged(rows, models):
    """(row, right, margin) for each entry with evidence, as an archive of its
    own: the seven shares as score_entry computes them, the best against the
    runner-up."""
    rows = [r for r in rows if r["evidence"]]
    if not rows:
        return []
    layout_w = np.array([r["layout_w"] for r in rows])
    x = np.array([r["x"] for r in rows])
    option_layout = [0, 1, 2, 0, 1, 2, 3]
    lw = np.zeros((len(rows), 7))
    for o in range(7):
        layout = option_layout[o]
        lw[:, o] = layout_w[:, layout]
        if layout < 3:
            bias, weights = models[PAIR_OF_LAYOUT[layout]]
            z = np.clip(bias + x[:, layout] @ weights, -30, 30) * speech_likeness(x[:, layout, 18] * 20)
            rate = np.minimum(0.0, z) if o >= 3 else np.minimum(0.0, -z)
            lw[:, o] += np.where(layout_w[:, layout] > -6, rate, 0.0)
    order = np.argsort(-lw, axis=1, kind="stable")
    best = order[:, 0]
    idx = np.arange(len(rows))
    margin = np.exp(np.minimum(lw[idx, best] - lw[idx, order[:, 1]], 700))
    out = []
    for i, r in enumerate(rows):
        m = margin[i] if r["length"] >= 4096 else 0.0
        out.append((r, best[i] + 1 == r["option"], m))
    return out


def margins(held_out):
    """The least margin at which "high" is right HIGH_RIGHT of the time on
    every package, and the fixed one of "medium"."""
    package = np.array([r["package"] for r, _, _ in held_out])
    right = np.array([bool(ok) for _, ok, _ in held_out])
    margin = np.array([m for _, _, m in held_out])
    candidates = np.exp(np.linspace(math.log(1.5), math.log(1e12), 600))
    high = 1e12
    for h in candidates:
        ok = True
        for p in np.unique(package):
            said = (package == p) & (margin >= h)
            if said.any() and right[said].mean() < HIGH_RIGHT:
                ok = False
                break
        if ok:
            high = float(h)
            break
    return max(high, 2.0), MEDIUM_MARGIN


def held_out_judgements(rows):
    packages = sorted({r["package"] for r in rows})
    out = []
    for p in packages:
        models = fit_models([r for r in rows if r["package"] != p])
        out += judged([r for r in rows if r["package"] == p], models)
    return out


def write_model(path, models, high, medium):
    with open(path, "w") as f:
        for bias, weights in models:
            f.write("%.9g %s\n" % (bias, " ".join("%.9g" % v for v in weights)))
        f.write("%.9g %.9g\n" % (high, medium))


def main():
    rows = load(sys.argv[1], sys.argv[2])
    out = sys.argv[3]
    os.makedirs(out, exist_ok=True)
    packages = sorted({r["package"] for r in rows})
    for p in packages:
        training = [r for r in rows if r["package"] != p]
        models = fit_models(training)
        high, medium = margins(held_out_judgements(training))
        write_model(os.path.join(out, "without-%s.model" % p), models, high, medium)
        print("without %-12s high margin %.4g" % (p, high))
    models = fit_models(rows)
    high, medium = margins(held_out_judgements(rows))
    write_model(os.path.join(out, "all.model"), models, high, medium)
    with open(os.path.join(out, "all.inc"), "w") as f:
        for bias, weights in models:
            f.write("RateModel{{{%s}}, %.9g},\n" % (", ".join("%.9g" % v for v in weights), bias))
        f.write("%.9g, %.9g\n" % (high, medium))
    print("all packages: high margin %.4g" % high)


if __name__ == "__main__":
    main()
