#!/usr/bin/python3
"""Runs tunlex_bench (the plug-in's read, one file per call) with repetitions and prints each
case's median, beside the previous run's when there is one, so a change can be timed before and
after.

    dll_path.py --bench PATH --work DIR --repetitions N

The previous run is DIR/dll-path.json, kept as DIR/dll-path-previous.json. Exit status 1 when
tunlex_bench fails.
"""

import argparse
import json
import os
import subprocess
import sys

from timing import print_table


def medians(path):
    """{case: (wall ns, CPU ns)} of the medians in a Google Benchmark JSON file (of the one run
    when there was one repetition: no aggregates then)."""
    with open(path) as f:
        report = json.load(f)
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}
    return {b["run_name"]: (b["real_time"] * scale[b["time_unit"]],
                            b["cpu_time"] * scale[b["time_unit"]])
            for b in report["benchmarks"]
            if b.get("aggregate_name") == "median" or b.get("repetitions", 1) == 1}


def fmt_ns(ns):
    return f"{ns / 1000:,.2f} us" if ns >= 1000 else f"{ns:.1f} ns"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--bench", required=True)
    p.add_argument("--work", required=True)
    p.add_argument("--repetitions", type=int, default=5)
    args = p.parse_args()
    os.makedirs(args.work, exist_ok=True)
    current = os.path.join(args.work, "dll-path.json")
    previous = os.path.join(args.work, "dll-path-previous.json")
    if os.path.exists(current):
        os.replace(current, previous)
    result = subprocess.run([args.bench, f"--benchmark_repetitions={args.repetitions}",
                             "--benchmark_report_aggregates_only=true",
                             f"--benchmark_out={current}", "--benchmark_out_format=json"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        print(f"FAILED: {args.bench}: {result.stderr.strip()[-600:]}")
        return 1
    now = medians(current)
    before = medians(previous) if os.path.exists(previous) else {}
    print(f"The plug-in's read, one file per call (tunlex_bench, median of {args.repetitions} "
          "repetitions; memory: MemoryFileSystem, disk: a file in the page cache):")
    # Other work on the machine stretches the wall time more than the CPU time: both are shown.
    header = ("case", "wall", "CPU", "previous wall", "previous CPU", "CPU now / previous")
    rows = []
    for name, (wall, cpu) in now.items():
        old = before.get(name)
        rows.append((name, fmt_ns(wall), fmt_ns(cpu), fmt_ns(old[0]) if old else "-",
                     fmt_ns(old[1]) if old else "-", f"{cpu / old[1]:.2f}x" if old else "-"))
    print_table(header, rows)
    if before:
        print(f"previous run: {previous}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
