#!/usr/bin/python3
"""Times our tunlex and the peer tools over one corpus and prints the table and the targets.

Called by scripts/bench, which builds everything first. Each tool runs once over the whole
corpus per timed run (file names as arguments, or the folder for tunlex), from
the corpus folder, standard output to /dev/null. Exit status: 0 when every tool ran, even
with targets missed; 1 when a tool failed.
"""

import argparse
import filecmp
import json
import os
import shutil
import sys

import plan
from timing import (finish, KIB, Runner, Targets, ToolFailed, at_least, at_most, cold_cache_usable,
                    fmt_bytes, fmt_kib, figures, in_turn, log, output, print_cold_title, print_table,
                    rate_rows, warm)

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"  # Debian's, where python3-mutagen is
MP3INFO_FORMAT = r"%F\t%a\t%t\t%l\t%n\t%y\t%g\t%S\t%r\t%Q\t%o\n"


def mp3info_accepts(code, err):
    """mp3info exits 16 when a file has no ID3v1 tag for the tag fields asked for."""
    lines = err.splitlines()
    return code == 16 and lines and all(l.endswith("does not have an ID3 1.x tag.") for l in lines)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--corpus", required=True)
    p.add_argument("--index", required=True)
    p.add_argument("--tunlex", required=True)
    p.add_argument("--peers", required=True,
                   help="build folder of taglib_read, floor, strict_floor and ring_floor")
    p.add_argument("--work", required=True)
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--cold-runs", type=int, default=3)
    p.add_argument("--jobs", type=int, default=8)
    ARGS = p.parse_args()
    os.makedirs(ARGS.work, exist_ok=True)
    work = os.path.abspath(ARGS.work)
    ARGS.work = work

    with open(ARGS.index) as f:
        index = json.load(f)
    files, pictures = index["files"], index["pictures"]
    corpus = os.path.abspath(ARGS.corpus)
    os.chdir(corpus)

    # A folder of only the picture files, for tunlex (hard links: same cache).
    picture_dir = corpus + ".pictures"
    linked = os.path.isdir(picture_dir) and sorted(os.listdir(picture_dir)) == sorted(pictures) \
        and all(os.path.samefile(n, os.path.join(picture_dir, n)) for n in pictures)
    if not linked:
        shutil.rmtree(picture_dir, ignore_errors=True)
        os.makedirs(picture_dir)
        for name in pictures:
            os.link(name, os.path.join(picture_dir, name))

    def tunlex(jobs, target_dir, full_read=False):
        """None for `jobs`: tunlex's own choice (a deep queue cold, threads warm)."""
        return ([ARGS.tunlex, "--format", "tsv", "--encoding", "sjis"]
                + (["-j", str(jobs)] if jobs is not None else [])
                + (["--full-read"] if full_read else ["--standard-read"]) + [target_dir])

    # Generous (mutagen under strace takes about 3 ms a file here): only a hang reaches it.
    run = Runner(os.path.join(ARGS.peers, "runner"), work, 60 + len(files) // 50).run
    taglib = os.path.join(ARGS.peers, "taglib_read")
    floor = os.path.join(ARGS.peers, "floor")
    strict = os.path.join(ARGS.peers, "strict_floor")
    ring_floor = [os.path.join(ARGS.peers, "ring_floor"), "64"]
    mutagen = [PYTHON, os.path.join(HERE, "mutagen_read.py")]
    mutagen_version = output([PYTHON, "-c", "import mutagen; print(mutagen.version_string)"])
    taglib_version = output(["pkg-config", "--modversion", "taglib"])
    mp3info_version = output(["dpkg-query", "-W", "-f", "${Version}", "mp3info"])
    mp3info = [shutil.which("mp3info") or "/usr/bin/mp3info", "-r", "a", "-p", MP3INFO_FORMAT]

    print(f"tunlex: tunlex --format tsv --encoding sjis -j N . (in {corpus})")
    print(f"corpus: {corpus}, {len(files)} files, {len(pictures)} with an APIC frame, "
          f"{sum(os.path.getsize(n) for n in files) / 1e6:.0f} MB")

    failures = []

    # The floor's plans: what tunlex -j 1 calls, traced over all files and over the pictures.
    def trace(argv, out):
        # -v: a read vector's lengths, which the floor asks for as tunlex did.
        run(["/usr/bin/strace", "-f", "-qq", "-y", "-s", "0", "-v", "-o", out] + argv)

    log("bench: tracing tunlex -j 1 for the floor's plan")
    full_trace = os.path.join(work, "tunlex-all.strace")
    picture_trace = os.path.join(work, "tunlex-pictures.strace")
    full_plan = os.path.join(work, "floor-all.plan")
    picture_plan = os.path.join(work, "floor-pictures.plan")
    try:
        warm(files)
        trace(tunlex(1, "."), full_trace)
        trace(tunlex(1, picture_dir), picture_trace)
    except ToolFailed as error:
        print(f"FAILED: tunlex under strace: {error}")
        return 1
    roots = [corpus, picture_dir]
    mirrored, skipped = plan.write_plan(full_trace, full_plan, roots)
    plan.write_plan(picture_trace, picture_plan, roots)
    common = mirrored.most_common()
    per_file = ", ".join(f"{name} {c / len(files):.2f}" for name, c in common if c >= len(files) / 2)
    in_all = ", ".join(f"{name} x{c}" for name, c in common if c < len(files) / 2)
    print(f"floor mirrors, per file: {per_file}; in all: {in_all or 'nothing more'}")
    print("not mirrored (tunlex calls these in the same stretch): "
          + (", ".join(f"{n} x{c}" for n, c in skipped.most_common()) or "nothing"))

    # The strict floor counts its own calls and bytes.
    strict_counts = {}
    for key, names in (("corpus", files), ("picture files", pictures)):
        out = os.path.join(work, f"strict-{key.replace(' ', '-')}.txt")
        try:
            run([strict] + names, stdout=out)
        except ToolFailed as error:
            print(f"FAILED: strict floor: {error}")
            return 1
        with open(out) as f:
            summary = f.read().strip()
        print(f"strict floor over the {key}: {summary.removeprefix('strict_floor: ')}")
        strict_counts[key] = summary

    tools = [
        ("strict floor (format's least calls)", "strict", [strict] + files, [strict] + pictures),
        # Its reads go through the ring, which strace does not see: no bytes per picture file.
        ("ring floor (io_uring, 64 deep, first and last 4 KiB)", "ring", ring_floor + files,
         None),
        ("floor (same calls, no parsing)", "floor", [floor, full_plan], [floor, picture_plan]),
        ("tunlex -j 1", "tunlex1", tunlex(1, "."), tunlex(1, picture_dir)),
        ("tunlex --full-read -j 1", "tunlexfull", tunlex(1, ".", True),
         tunlex(1, picture_dir, True)),
        (f"tunlex -j {ARGS.jobs}", "tunlexN", tunlex(ARGS.jobs, "."), None),
        (f"tunlex --full-read -j {ARGS.jobs}", "tunlexfullN", tunlex(ARGS.jobs, ".", True), None),
        ("tunlex (no -j: its own choice)", "tunlexD", tunlex(None, "."), None),
        (f"TagLib {taglib_version} (MPEG::File, Fast)", "taglib", [taglib] + files,
         [taglib] + pictures),
        ("mutagen " + mutagen_version, "mutagen", mutagen + files, mutagen + pictures),
        (f"mp3info {mp3info_version} (-p, -r a)", "mp3info", mp3info + files,
         mp3info + pictures),
    ]

    allowed = {"mp3info": mp3info_accepts}

    # Warm: everything read once, one untimed run each, then the timed runs round-robin so a
    # drift in machine load touches every tool alike.
    log(f"bench: warm cache, {ARGS.runs} runs of each tool, round-robin")
    warm(files)
    broken = set()
    results = in_turn(run, [tool[:3] for tool in tools], ARGS.runs + 1, failures, broken,
                      allowed)
    # The first run of each is untimed.
    times, cpu_times, rss = figures({key: runs[1:] for key, runs in results.items()})

    # Bytes each tool reads from a picture-carrying file.
    log("bench: bytes read per picture file, under strace")
    read_per_picture, most_per_picture = {}, {}
    for label, key, _, argv in tools:
        if argv is None or key in broken:
            continue
        out = os.path.join(work, f"{key}-pictures.strace")
        try:
            run(["/usr/bin/strace", "-f", "-qq", "-y", "-s", "0", "-e",
                 "trace=openat,open,read,pread64,readv,preadv,preadv2,mmap", "-o", out] + argv,
                allowed=allowed.get(key))
        except ToolFailed as error:
            failures.append(f"{label} under strace: {error}")
            continue
        per_file, opened = plan.bytes_read(out)
        if len(opened) != len(pictures):
            failures.append(f"{label}: opened {len(opened)} of {len(pictures)} picture files")
        read_per_picture[key] = sum(per_file.values()) / len(pictures)
        most_per_picture[key] = max(per_file.values(), default=0)

    n = len(files)
    # The fastest run: other work on the machine only ever adds time.
    best = {k: min(v) for k, v in times.items() if v}
    rate = {k: n / s for k, s in best.items()}

    print()
    print(f"Warm page cache, {n} files. files/s: files / the wall time of the fastest of "
          f"{ARGS.runs} runs of the whole process, start-up included (one untimed run first; "
          "tools taken in turn).")
    print("CPU us/file: user + system time of the run that used least, / files. "
          "peak RSS: the largest ru_maxrss of those runs (wait4 in a small static runner). "
          "read / picture file: bytes returned by read/pread64/readv on .mp3 descriptors under "
          f"strace -y, over the {len(pictures)} picture-carrying files alone, / {len(pictures)}; "
          "most read of one: the largest of those files' sums.")
    header = ("tool", "files/s", "runs' range", "CPU us/file", "time / strict floor",
              "time / floor", "speed / TagLib", "peak RSS", "read / picture file",
              "most read of one")
    rows = rate_rows(n, tools, times, lambda key: (
        f"{min(cpu_times[key]) / n * 1e6:.1f}",
        f"{best[key] / best['strict']:.2f}x" if "strict" in best else "-",
        f"{best[key] / best['floor']:.2f}x" if "floor" in best else "-",
        f"{rate[key] / rate['taglib']:.2f}x" if "taglib" in rate else "-",
        fmt_kib(rss[key]), fmt_bytes(read_per_picture.get(key)),
        fmt_bytes(most_per_picture.get(key))), len(header))
    print_table(header, rows)

    # Cold page cache: every reader, each run after a drop, tools in turn.
    print()
    cold, cold_rss = {}, {}
    identical = None
    usable, why = cold_cache_usable(files[: min(50, len(files))])
    if not usable:
        print(f"Cold cache: figures unavailable on this machine: {why}.")
    else:
        # The outputs compared: each -j N run against the -j 1 reading of the same kind.
        compared = {"tunlex1": "tunlex1", "tunlexN": "tunlex1", "tunlexfullN": "tunlexfull",
                    "tunlexD": "tunlex1"}
        references = {}
        try:
            warm(files)
            references["tunlexfull"] = os.path.join(work, "tunlexfull-warm.out")
            run(tunlex(1, ".", True), stdout=references["tunlexfull"])
        except ToolFailed as error:
            failures.append(f"tunlex --full-read -j 1 (reference output): {error}")
            references.pop("tunlexfull")
        cold_tools = [(label, key, argv) for label, key, argv, _ in tools
                      if key not in ("tunlexfull",)]
        log(f"bench: cold cache, {ARGS.cold_runs} runs of each, caches dropped before each")
        results = in_turn(run, cold_tools, ARGS.cold_runs, failures, broken, allowed, cold=True,
                          keep=lambda key, r: os.path.join(work, f"{key}-cold-{r}.out")
                          if key in compared else None)
        cold_times, _, cold_rss = figures(results)
        outputs = {key: [r[3] for r in runs] for key, runs in results.items()
                   if key in compared and runs}
        cold = {k: n / min(v) for k, v in cold_times.items() if v}
        print_cold_title(ARGS.cold_runs)
        header = ("tool", "files/s", "runs' range", "speed / strict floor", "speed / floor")
        print_table(header, rate_rows(n, cold_tools, cold_times, lambda key: (
            f"{cold[key] / cold['strict']:.2f}x" if "strict" in cold else "-",
            f"{cold[key] / cold['floor']:.2f}x" if "floor" in cold else "-"), len(header)))
        if "tunlex1" in outputs:
            references["tunlex1"] = outputs["tunlex1"][0]
        checked = [(key, path) for key in ("tunlex1", "tunlexN", "tunlexfullN", "tunlexD")
                   if compared[key] in references for path in outputs.get(key, [])]
        if checked:
            identical = all(filecmp.cmp(references[compared[key]], path, shallow=False)
                            for key, path in checked)
            sizes = ", ".join(f"{os.path.getsize(references[k])} bytes {name}"
                              for k, name in (("tunlex1", "standard"), ("tunlexfull", "full"))
                              if k in references)
            print(f"-j {ARGS.jobs} and no -j output identical to -j 1's, standard and full reading, in "
                  f"every cold run: {'yes' if identical else 'NO'} ({sizes})")
            if not identical:
                failures.append(f"tunlex -j {ARGS.jobs} or without -j printed other output than "
                                "-j 1 (cold)")

    # Targets.
    print()
    print("Targets:")
    targets = Targets()

    def goal(text, figures, keys, shown):
        unavailable = "a tool failed"
        if figures is cold and not usable:
            unavailable = "no cold-cache figures on this machine"
        targets.check(text, figures, keys, shown, unavailable)

    j = ARGS.jobs
    goal("cold tunlex (no -j) >= 3x the strict floor's files/s (single thread)", cold,
         ("tunlexD", "strict"), at_least(cold, "tunlexD", "strict", 3))
    goal(f"cold tunlex -j {j} >= 3x the strict floor's files/s (single thread)", cold,
         ("tunlexN", "strict"), at_least(cold, "tunlexN", "strict", 3))
    goal("cold: the ring floor's files/s, for scale: >= 3x the strict floor's", cold,
         ("ring", "strict"), at_least(cold, "ring", "strict", 3))
    goal("tunlex -j 1 time <= 1.2x the strict floor's (warm)", best, ("tunlex1", "strict"),
         at_most(best, "tunlex1", "strict", 1.2))
    goal("tunlex --full-read -j 1 time <= 1.15x tunlex -j 1's (warm)", best,
         ("tunlexfull", "tunlex1"), at_most(best, "tunlexfull", "tunlex1", 1.15))
    goal(f"tunlex --full-read -j {j} time <= 1.15x tunlex -j {j}'s (warm)", best,
         ("tunlexfullN", "tunlexN"), at_most(best, "tunlexfullN", "tunlexN", 1.15))
    for key, name in (("tunlex1", "tunlex"), ("tunlexfull", "tunlex --full-read")):
        goal(f"{name} reads < 64 KiB of every picture file", most_per_picture, (key,),
             lambda key=key: (f"at most {fmt_bytes(most_per_picture[key])}",
                              most_per_picture[key] < 64 * KIB))
    # The largest of each tunlex row's warm and cold runs.
    peaks = {label: max(rss.get(key, 0), cold_rss.get(key, 0)) for label, key, _, _ in tools
             if key.startswith("tunlex") and (key in best or key in cold_rss)}
    goal("peak RSS < 8 MiB for every tunlex row", peaks, peaks.keys() or ("tunlex",),
         lambda: (", ".join(f"{label} {fmt_kib(p)}" for label, p in peaks.items()),
                  all(p < 8 * KIB for p in peaks.values())))
    goal("tunlex -j 1 >= 4x TagLib files/s (warm)", rate, ("tunlex1", "taglib"),
         at_least(rate, "tunlex1", "taglib", 4))
    goal("tunlex -j 1 time <= 1.3x the traced floor's (warm)", best, ("tunlex1", "floor"),
         at_most(best, "tunlex1", "floor", 1.3))
    goal(f"cold tunlex -j {j} >= 2x the traced floor's files/s (single thread)", cold,
         ("tunlexN", "floor"), at_least(cold, "tunlexN", "floor", 2))

    return finish(os.path.join(work, "results.json"), {
        "files": n, "best_seconds": best, "files_per_second": rate, "peak_rss_kib": rss,
        "read_per_picture": read_per_picture, "most_read_per_picture": most_per_picture,
        "cold_files_per_second": cold, "cold_peak_rss_kib": cold_rss,
        "cold_identical": identical, "strict_floor": strict_counts, "goals": targets.results,
    }, failures)


if __name__ == "__main__":
    sys.exit(main())
