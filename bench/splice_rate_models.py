#!/usr/bin/python3
"""Puts the models fitted on every package (all.inc, from rate_model.py)
into src/analysis/rate_model.cpp as the built-in ones.

  splice_rate_models.py ALL_INC
"""
import os
import subprocess
import sys

inc = open(sys.argv[1]).read().strip().split("\n")
path = os.path.join(os.path.dirname(__file__), "..", "src", "analysis", "rate_model.cpp")
s = open(path).read()
start = s.index("  static const RateModels models{")
end = s.index("  return models;", start)
s = s[:start] + "  static const RateModels models{{{%s %s}}, %s};\n" % (inc[0], inc[1], inc[2]) + s[end:]
open(path, "w").write(s)
subprocess.run(["clang-format-14", "-i", path], check=True)
