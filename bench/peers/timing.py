"""What the benchmark scripts share: running a tool under the small runner, warming and dropping
the page cache, the figures' formats, the tables and the targets."""

import json
import os
import shutil
import subprocess
import sys

KIB = 1024


class ToolFailed(Exception):
    pass


def log(message):
    print(message, file=sys.stderr, flush=True)


class Runner:
    """Runs tools through the small static runner (bench/peers/runner.cpp), which takes their
    wall time, peak RSS and CPU time; a tool still running after `timeout` seconds is killed."""

    def __init__(self, runner, work, timeout):
        self.runner, self.work, self.timeout = runner, work, timeout
        self.env = dict(os.environ, LC_ALL="C.UTF-8", PYTHONIOENCODING="utf-8")

    def run(self, argv, stdout="/dev/null", allowed=None):
        """Wall seconds, peak RSS (KiB) and CPU seconds of one run; raises ToolFailed on an exit
        code other than 0 (or one `allowed` accepts with the stderr text)."""
        stderr_path = os.path.join(self.work, "stderr.txt")
        try:
            measured = subprocess.run(
                [self.runner, str(self.timeout), stdout, stderr_path] + argv, env=self.env,
                capture_output=True, text=True, check=True).stdout.split()
        except subprocess.CalledProcessError as error:
            raise ToolFailed(f"{argv[0]}: {error.stderr.strip()}") from error
        seconds, peak, code, cpu = (float(measured[0]), int(measured[1]), int(measured[2]),
                                    float(measured[3]))
        if code == -1:
            raise ToolFailed(f"{' '.join(argv[:3])} ... still running after {self.timeout} s: "
                             "killed")
        if code != 0:
            with open(stderr_path, errors="replace") as f:
                err = f.read()
            if not (allowed and allowed(code, err)):
                raise ToolFailed(f"{' '.join(argv[:3])} ... exited with {code}: "
                                 f"{err[-600:].strip()}")
        return seconds, peak, cpu


def output(argv):
    return subprocess.run(argv, capture_output=True, text=True).stdout.strip()


def drop_caches():
    subprocess.run(["sync"], check=True)
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3\n")


def resident_pages(paths):
    out = subprocess.run(["fincore", "--bytes", "--noheadings", "--output", "RES"] + paths,
                         capture_output=True, text=True, check=True).stdout
    return sum(int(x) for x in out.split())


def cold_cache_usable(sample):
    """Whether dropping the page cache works here, and why not when it does not."""
    try:
        drop_caches()
    except OSError as error:
        return False, f"writing /proc/sys/vm/drop_caches failed: {error.strerror}"
    left = resident_pages(sample)
    if left:
        return False, f"after a drop {left} bytes of the corpus stayed in the page cache"
    return True, ""


def warm(files):
    for name in files:
        with open(name, "rb") as f:
            while f.read(1 << 20):
                pass


def fmt_rate(x):
    return f"{x:,.0f}"


def fmt_kib(kib):
    return f"{kib / KIB:.1f} MiB" if kib >= KIB else f"{kib} KiB"


def fmt_bytes(b):
    if b is None:
        return "-"
    return f"{b / 1000:,.1f} KB" if b >= 10_000 else f"{b:,.0f} B"


def print_table(header, rows):
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    line = lambda r: "| " + " | ".join(str(c).ljust(w) for c, w in zip(r, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))


class Targets:
    """Prints each target PASS, MISS or N/A with its figure, and keeps them for results.json."""

    def __init__(self):
        self.results = []

    def check(self, text, figures, keys, shown, unavailable="a tool failed"):
        """One target, taken from `figures` when it holds every one of `keys`: `shown` gives
        (the figure as printed, whether it passes)."""
        if not all(k in figures for k in keys):
            print(f"  N/A   {text}: {unavailable}")
            self.results.append({"target": text, "result": None})
            return
        value, ok = shown()
        print(f"  {'PASS' if ok else 'MISS'}  {text}: {value}")
        self.results.append({"target": text, "measured": value,
                             "result": "pass" if ok else "miss"})


def at_least(figures, a, b, limit):
    return lambda: (f"{figures[a] / figures[b]:.2f}x", figures[a] / figures[b] >= limit)


def at_most(figures, a, b, limit):
    return lambda: (f"{figures[a] / figures[b]:.2f}x", figures[a] / figures[b] <= limit)


def in_turn(run, tools, rounds, failures, broken, allowed=None, cold=False, keep=None):
    """Runs each (label, key, argv) of `tools` once a round, in turn, so a drift in machine load
    touches every tool alike; with `cold`, the page cache is dropped before each run. `keep(key,
    round)` names a file where that run's output is kept, or None. A tool that fails is told in
    `failures`, added to `broken` and not run again. Returns {key: [(wall seconds, peak RSS KiB,
    CPU seconds, kept output or None)]}."""
    results = {key: [] for _, key, _ in tools}
    for round_number in range(rounds):
        for label, key, argv in tools:
            if key in broken:
                continue
            kept = keep(key, round_number) if keep else None
            # Written to memory while timed, so a cold run's disk does only the reading.
            out = os.path.join("/dev/shm", f"tunlex-bench-{key}.out") if kept else "/dev/null"
            if cold:
                drop_caches()
            try:
                seconds, peak, cpu = run(argv, stdout=out, allowed=(allowed or {}).get(key))
            except ToolFailed as error:
                failures.append(f"{label}{' (cold)' if cold else ''}: {error}")
                broken.add(key)
                continue
            if kept:
                shutil.move(out, kept)
            results[key].append((seconds, peak, cpu, kept))
    return results


def figures(results):
    """From in_turn's results: each tool's wall times, CPU times and largest peak RSS."""
    ran = {key: runs for key, runs in results.items() if runs}
    return ({key: [r[0] for r in runs] for key, runs in ran.items()},
            {key: [r[2] for r in runs] for key, runs in ran.items()},
            {key: max(r[1] for r in runs) for key, runs in ran.items()})


def rate_rows(n, tools, seconds, cells, width):
    """A row of `width` cells per (label, key, ...) of `tools`: the label, the files/s of the
    fastest run and the range over all, then `cells(key)`; FAILED where a tool has no runs."""
    rows = []
    for label, key, *_ in tools:
        if not seconds.get(key):
            rows.append((label, "FAILED") + ("",) * (width - 2))
            continue
        fastest, slowest = n / min(seconds[key]), n / max(seconds[key])
        rows.append((label, fmt_rate(fastest), f"{fmt_rate(slowest)}-{fmt_rate(fastest)}")
                    + tuple(cells(key)))
    return rows


def print_cold_title(runs):
    print("Cold page cache (sync; echo 3 > /proc/sys/vm/drop_caches before each run; "
          f"fastest of {runs}; tools in turn):")


def finish(path, results, failures):
    """Writes `results` and the failures to the JSON file `path`, prints the failures, and
    gives the exit status: 1 when a tool failed."""
    with open(path, "w") as f:
        json.dump(dict(results, failures=failures), f, indent=1)
    if not failures:
        return 0
    print()
    for failure in failures:
        print(f"FAILED: {failure}")
    return 1
