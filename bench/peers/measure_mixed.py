#!/usr/bin/python3
"""Times our tunlex's full reading, TagLib and mutagen over the mixed corpus (every format full
reading reads) and prints the tables, the bytes read per format and the targets.

Called by scripts/bench after measure.py, with everything built. Warm and cold runs are taken
as measure.py takes them. Exit status: 0 when every tool ran, even with targets missed; 1 when
a tool failed.
"""

import argparse
import collections
import filecmp
import json
import os
import sys

import plan
from timing import (finish, KIB, Runner, Targets, ToolFailed, at_least, cold_cache_usable, fmt_bytes,
                    fmt_kib, figures, in_turn, log, output, print_cold_title, print_table,
                    rate_rows, warm)

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"  # Debian's, where python3-mutagen is


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--corpus", required=True)
    p.add_argument("--index", required=True)
    p.add_argument("--tunlex", required=True)
    p.add_argument("--peers", required=True, help="build folder of taglib_read and runner")
    p.add_argument("--work", required=True)
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--cold-runs", type=int, default=3)
    p.add_argument("--jobs", type=int, default=8)
    args = p.parse_args()
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    with open(args.index) as f:
        index = json.load(f)
    files, pictures, formats = index["files"], set(index["pictures"]), index["formats"]
    suffixes = tuple(sorted({os.path.splitext(n)[1] for n in files}))
    corpus = os.path.abspath(args.corpus)
    os.chdir(corpus)
    n = len(files)
    # Generous (mutagen under strace takes a few ms a file): only a hang reaches it.
    run = Runner(os.path.join(args.peers, "runner"), work, 60 + n // 20).run

    def tunlex(jobs):
        """None for `jobs`: tunlex's own choice (a deep queue cold, threads warm)."""
        return ([args.tunlex, "--format", "tsv", "--encoding", "sjis", "--full-read"]
                + (["-j", str(jobs)] if jobs is not None else []) + ["."])

    taglib_version = output(["pkg-config", "--modversion", "taglib"])
    mutagen_version = output([PYTHON, "-c", "import mutagen; print(mutagen.version_string)"])
    j = args.jobs
    tools = [
        ("tunlex --full-read -j 1", "full1", tunlex(1)),
        (f"tunlex --full-read -j {j}", "fullN", tunlex(j)),
        ("tunlex --full-read (no -j)", "fullD", tunlex(None)),
        (f"TagLib {taglib_version} (FileRef, Fast)", "taglib",
         [os.path.join(args.peers, "taglib_read"), "--any"] + files),
        (f"mutagen {mutagen_version} (mutagen.File)", "mutagen",
         [PYTHON, os.path.join(HERE, "mutagen_read.py"), "--any"] + files),
    ]
    # strace sees no reads through io_uring: the bytes are counted for -j 1.
    traced = ("full1", "taglib", "mutagen")
    counts = collections.Counter(formats.values())
    print(f"mixed corpus: {corpus}, {n} files, {len(pictures)} with a cover picture, "
          f"{sum(os.path.getsize(name) for name in files) / 1e6:.0f} MB; "
          + ", ".join(f"{fmt} {c}" for fmt, c in counts.items()))

    failures = []
    # Every reader must answer every file: its output has a line for each.
    warm(files)
    reference = os.path.join(work, "mixed-full1-warm.out")
    for label, key, argv in tools:
        out = reference if key == "full1" else os.path.join(work, f"mixed-{key}-warm.out")
        try:
            run(argv, stdout=out)
        except ToolFailed as error:
            print(f"FAILED: {label}: {error}")
            return 1
        with open(out, "rb") as f:
            lines = f.read().count(b"\n")
        if lines != n:
            failures.append(f"{label}: {lines} lines of output for {n} files")

    log(f"bench: mixed corpus, warm cache, {args.runs} runs of each tool, round-robin")
    broken = set()
    results = in_turn(run, tools, args.runs, failures, broken)
    times, cpu_times, rss = figures(results)

    log("bench: mixed corpus, bytes read per file, under strace")
    per_file = {}
    for label, key, argv in tools:
        if key not in traced or key in broken:
            continue
        out = os.path.join(work, f"mixed-{key}.strace")
        try:
            run(["/usr/bin/strace", "-f", "-qq", "-y", "-s", "0", "-e",
                 "trace=openat,open,read,pread64,readv,preadv,preadv2,mmap", "-o", out] + argv)
        except ToolFailed as error:
            failures.append(f"{label} under strace: {error}")
            continue
        sums, opened = plan.bytes_read(out, suffixes)
        if len(opened) != n:
            failures.append(f"{label}: opened {len(opened)} of {n} files")
        per_file[key] = {os.path.basename(path): b for path, b in sums.items()}

    best = {k: min(v) for k, v in times.items() if v}
    rate = {k: n / s for k, s in best.items()}
    print()
    print(f"Warm page cache, {n} files. files/s: files / the wall time of the fastest of "
          f"{args.runs} runs of the whole process, start-up included (one untimed run first; "
          "tools taken in turn). CPU us/file: user + system time of the run that used least, / "
          "files. peak RSS: the largest ru_maxrss of those runs. read / file: bytes returned by "
          "read-type calls on the corpus files under strace -y, / files; most of one: the "
          "largest one file's sum.")
    header = ("tool", "files/s", "runs' range", "CPU us/file", "speed / TagLib", "peak RSS",
              "read / file", "most of one")

    def cells(key):
        sums = per_file.get(key)
        return (f"{min(cpu_times[key]) / n * 1e6:.1f}",
                f"{rate[key] / rate['taglib']:.2f}x" if "taglib" in rate else "-",
                fmt_kib(rss[key]), fmt_bytes(sum(sums.values()) / n if sums else None),
                fmt_bytes(max(sums.values()) if sums else None))

    print_table(header, rate_rows(n, tools, times, cells, len(header)))

    print()
    print("Bytes read per format, mean over the files / the most of one file (that file), "
          "picture-carrying files included:")
    format_rows = []
    for fmt in counts:
        names = [name for name in files if formats[name] == fmt]
        row = [fmt, f"{len(names)} ({sum(name in pictures for name in names)})"]
        for key in traced:
            sums = per_file.get(key, {})
            if not sums:
                row.append("-")
                continue
            worst = max(names, key=lambda name: sums.get(name, 0))
            row.append(f"{fmt_bytes(sum(sums.get(name, 0) for name in names) / len(names))} / "
                       f"{fmt_bytes(sums.get(worst, 0))} ({worst})")
        format_rows.append(tuple(row))
    print_table(("format", "files (with a picture)", "tunlex --full-read", "TagLib", "mutagen"),
                format_rows)

    print()
    cold, cold_rss, identical = {}, {}, None
    usable, why = cold_cache_usable(files[: min(50, n)])
    if not usable:
        print(f"Cold cache: figures unavailable on this machine: {why}.")
    else:
        log(f"bench: mixed corpus, cold cache, {args.cold_runs} runs of each, caches dropped "
            "before each")
        results = in_turn(run, tools, args.cold_runs, failures, broken, cold=True,
                          keep=lambda key, r: os.path.join(work, f"mixed-{key}-cold-{r}.out")
                          if key.startswith("full") else None)
        cold_times, _, cold_rss = figures(results)
        outputs = [r[3] for runs in results.values() for r in runs if r[3]]
        cold = {k: n / min(v) for k, v in cold_times.items() if v}
        print_cold_title(args.cold_runs)
        header = ("tool", "files/s", "runs' range", "speed / TagLib", "peak RSS")
        print_table(header, rate_rows(n, tools, cold_times, lambda key: (
            f"{cold[key] / cold['taglib']:.2f}x" if "taglib" in cold else "-",
            fmt_kib(cold_rss[key])), len(header)))
        identical = all(filecmp.cmp(reference, path, shallow=False) for path in outputs)
        print(f"every cold tunlex run printed the bytes of the warm -j 1 run "
              f"({os.path.getsize(reference)} bytes): {'yes' if identical else 'NO'}")
        if not identical:
            failures.append("a cold tunlex run printed other output than the warm -j 1 run")

    print()
    print("Targets (mixed corpus):")
    targets = Targets()
    no_cold = "no cold-cache figures on this machine" if not usable else "a tool failed"
    targets.check("tunlex --full-read -j 1 >= 4x TagLib's files/s (warm)", rate,
                  ("full1", "taglib"), at_least(rate, "full1", "taglib", 4))
    targets.check("tunlex --full-read -j 1 >= 4x TagLib's files/s (cold)", cold,
                  ("full1", "taglib"), at_least(cold, "full1", "taglib", 4), no_cold)
    targets.check("tunlex --full-read (no -j) >= 4x TagLib's files/s (cold)", cold,
                  ("fullD", "taglib"), at_least(cold, "fullD", "taglib", 4), no_cold)
    sums = per_file.get("full1", {})
    worst = max(sums, key=sums.get, default=None)
    targets.check("tunlex --full-read reads < 64 KiB of every file", per_file, ("full1",),
                  lambda: (f"at most {fmt_bytes(sums[worst])} ({worst})",
                           sums[worst] < 64 * KIB))
    peaks = {label: max(rss.get(key, 0), cold_rss.get(key, 0)) for label, key, _ in tools
             if key.startswith("full") and (key in best or key in cold_rss)}
    targets.check("peak RSS < 8 MiB for every tunlex row, warm and cold", peaks,
                  peaks.keys() or ("tunlex",),
                  lambda: (", ".join(f"{label} {fmt_kib(p)}" for label, p in peaks.items()),
                           all(p < 8 * KIB for p in peaks.values())))

    return finish(os.path.join(work, "mixed-results.json"), {
        "files": n, "best_seconds": best, "files_per_second": rate, "peak_rss_kib": rss,
        "bytes_read_per_file": per_file, "cold_files_per_second": cold,
        "cold_peak_rss_kib": cold_rss, "cold_identical": identical, "goals": targets.results,
    }, failures)


if __name__ == "__main__":
    sys.exit(main())
