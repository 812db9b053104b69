"""Reads MP3 files with tunlex's full reading and with mutagen, and compares item by item.

    compare_with_mutagen.py [--runner PROGRAM] PATH/TO/tunlex FILE...

--runner runs tunlex through PROGRAM (the Windows build through scripts/wine-run).

Prints each comparison; exits 1 on a difference not in ALLOWED, and on an entry of ALLOWED
that no longer happens, so the list stays the exact set of known differences.
"""

import json
import subprocess
import sys

import mutagen.mp3
from mutagen.mp3 import BitrateMode

# (file, item) -> why the two readers may differ there. None today.
ALLOWED = {}

CHANNELS = {0: "Stereo", 1: "JointStereo", 2: "DualChannel", 3: "SingleChannel"}


def as_plugin_text(text):
    # The plug-in answers in code page 932; what it lacks becomes "?".
    return text.encode("cp932", "replace").decode("cp932")


def first_text(tags, frame_id):
    frame = tags.get(frame_id) if tags is not None else None
    if frame is None or not frame.text:
        return ""
    return str(frame.text[0])


def play_time(seconds):
    # The stored default time format: minutes, "'", two-digit seconds.
    return "%d'%02d" % (seconds // 60, seconds % 60)


# How the stored default labels show a channel count other formats give as a number.
COUNT_CHANNELS = {1: "SingleChannel", 2: "Stereo"}


def audio_texts(seconds, kbps, hz, vbr, channels):
    """The five audio items as the stored default settings show a format's numbers."""
    return {"time": play_time(seconds), "bitrate": str(kbps), "sampling": str(hz),
            "mode": "(VBR)" if vbr else "",
            "channels": COUNT_CHANNELS.get(channels, str(channels))}


def numbers_answered(got):
    """Whether tunlex's JSON holds the numbers. The Windows tunlex answers through the DLL,
    whose answer is the texts alone, so its JSON has no "audio" object; the texts still carry
    every audio fact but the format's and the codec's names."""
    return "audio" in got


def answered(got, item):
    """An item of tunlex's JSON: "audio.kbps" from its "audio" object, "title" from the top."""
    if item.startswith("audio."):
        return (got.get("audio") or {}).get(item[len("audio."):])
    return got.get(item)


def mutagen_items(path):
    audio = mutagen.mp3.MP3(path)
    tags, info = audio.tags, audio.info
    track = as_plugin_text(first_text(tags, "TRCK"))
    # The default track option pads a one-character track with "0".
    if len(track.encode("cp932")) == 1:
        track = "0" + track
    genres = tags["TCON"].genres if tags is not None and "TCON" in tags else []
    vbr = info.bitrate_mode in (BitrateMode.VBR, BitrateMode.ABR)
    return vbr, {
        "artist": as_plugin_text(first_text(tags, "TPE1")),
        "title": as_plugin_text(first_text(tags, "TIT2")),
        "album": as_plugin_text(first_text(tags, "TALB")),
        "track": track,
        # mutagen turns an ID3v2.3 TYER into TDRC.
        "year": as_plugin_text(first_text(tags, "TDRC"))[:4],
        "genre": as_plugin_text(genres[0]) if genres else "",
        "time": play_time(int(info.length)),
        # A CBR file shows its frames' rate; mutagen measures it from an Info header's byte
        # count (127997 bps for lame's 128 kbps), so the nearest kbps is its answer.
        "bitrate": str(info.bitrate // 1000 if vbr else round(info.bitrate / 1000)),
        "sampling": str(info.sample_rate),
        "mode": "(VBR)" if vbr else "",
        "channels": CHANNELS[info.mode],
    }


def tunlex_items(command, files):
    """One run for every file (a Wine start costs seconds): the items of each, in order."""
    run = subprocess.run(command + ["--full-read", "--format", "json", "--encoding", "utf8"]
                         + files, capture_output=True, check=False)
    if run.returncode != 0:
        raise RuntimeError("tunlex exit status %d: %s" % (run.returncode, run.stderr.decode(
            "utf-8", "replace")))
    lines = run.stdout.decode("utf-8").splitlines()
    if len(lines) != len(files):
        raise RuntimeError("tunlex wrote %d lines for %d files" % (len(lines), len(files)))
    return [json.loads(line) for line in lines]


def same(item, vbr, ours, theirs):
    if item == "bitrate" and vbr and ours.isdigit() and theirs.isdigit():
        # Both average a VBR stream, over slightly different spans.
        return abs(int(ours) - int(theirs)) <= 1
    return ours == theirs


def compare_files(args, compare):
    """Runs tunlex on the files `args` names ([--runner PROGRAM] PATH/TO/tunlex FILE...) and calls
    compare(path, items) for each: the failures they count, None when tunlex cannot run."""
    runner = []
    if args[:1] == ["--runner"]:
        runner, args = [args[1]], args[2:]
    tunlex, files = args[0], args[1:]
    try:
        answers = tunlex_items(runner + [tunlex], files)
    except Exception as error:  # pylint: disable=broad-except
        print("FAIL  cannot run tunlex: %s" % error)
        return None
    return sum(compare(path, got) for path, got in zip(files, answers))


def report(path, item, ours, theirs, agree, allowed, used, peer="mutagen", none_is_missing=True):
    """Prints one item's comparison: 1 for a failure, 0 otherwise. An entry of `allowed` that
    is met is added to `used`. Without `none_is_missing`, None is a value like any other (a
    number the JSON gives as null)."""
    if ours is None and none_is_missing:
        print("FAIL  %-26s %-8s missing from tunlex's JSON" % (path, item))
        return 1
    if agree:
        print("ok    %-26s %-8s %r" % (path, item, ours))
        return 0
    if (path, item) in allowed:
        used.add((path, item))
        print("known %-26s %-8s tunlex %r, %s %r: %s" %
              (path, item, ours, peer, theirs, allowed[(path, item)]))
        return 0
    print("FAIL  %-26s %-8s tunlex %r, %s %r" % (path, item, ours, peer, theirs))
    return 1


def run(args, compare, allowed, used):
    """compare_files, then a failure for each entry of `allowed` no file met: the exit status."""
    failures = compare_files(args, compare)
    if failures is None:
        return 1
    for key in sorted(set(allowed) - used):
        print("FAIL  %-26s %-8s listed as a difference, but the readers agree" % key)
        failures += 1
    print("%d mismatches" % failures)
    return 1 if failures else 0


class Length(float):
    """A peer's playing time in seconds, as the float it gives."""


def agrees(ours, theirs):
    """Equal; for a Length, tunlex's seconds are the peer's truncated to the millisecond (the
    peer's float a hair either side of the exact time)."""
    if isinstance(theirs, Length):
        return isinstance(ours, (int, float)) and theirs - 0.001 - 1e-6 < ours <= theirs + 1e-6
    return ours == theirs


def report_equal(path, pairs, allowed, used, peer):
    """report() for each (item, ours, theirs) of `pairs`, agreeing where agrees() says: the
    failures."""
    return sum(report(path, item, ours, theirs, agrees(ours, theirs), allowed, used, peer=peer,
                      none_is_missing=False) for item, ours, theirs in pairs)


def compare_with_mutagen(path, got, used):
    try:
        vbr, expected = mutagen_items(path)
    except Exception as error:  # pylint: disable=broad-except
        print("FAIL  %-26s cannot compare: %s" % (path, error))
        return 1
    return sum(report(path, item, got.get(item), theirs,
                      got.get(item) is not None and same(item, vbr, got[item], theirs),
                      ALLOWED, used)
               for item, theirs in expected.items())


def main():
    used = set()
    return run(sys.argv[1:], lambda path, got: compare_with_mutagen(path, got, used), ALLOWED,
               used)


if __name__ == "__main__":
    sys.exit(main())
