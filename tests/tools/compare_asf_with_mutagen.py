"""Reads ASF (WMA) files with tunlex's full reading and with mutagen, and compares item by item;
the VBR verdict, which mutagen does not give, with MediaInfo's.

    compare_asf_with_mutagen.py [--runner PROGRAM] PATH/TO/tunlex FILE...

Prints each comparison; exits 1 on a difference not in ALLOWED, and on an entry of ALLOWED
that no longer happens, so the list stays the exact set of known differences.
"""

import subprocess
import sys

import mutagen.asf

from compare_with_mutagen import (
    Length,
    answered, as_plugin_text, audio_texts, numbers_answered, report_equal, run)

# (file, item) -> why the two readers may differ there. None today.
ALLOWED = {}


def first_value(tags, name):
    values = tags.get(name) if name in tags else []
    return str(values[0]) if values else None


def track_of(tags):
    # WM/TrackNumber as stored; without it WM/Track, which counts from 0 (as TagLib and MediaInfo
    # read it; mutagen leaves the meaning of either to its caller).
    number = first_value(tags, "WM/TrackNumber")
    if number is not None:
        return number
    zero_based = first_value(tags, "WM/Track")
    if zero_based is not None and zero_based.isdigit():
        return str(int(zero_based) + 1)
    return ""


def mediainfo_vbr(path):
    """MediaInfo's verdict: the audio stream's bitrate mode, else the file's; CBR when neither."""
    run = subprocess.run(["mediainfo", "--Inform=Audio;%BitRate_Mode%\\n", path],
                         capture_output=True, check=True, text=True)
    stream = run.stdout.split("\n")[0].strip()
    run = subprocess.run(["mediainfo", "--Inform=General;%OverallBitRate_Mode%", path],
                         capture_output=True, check=True, text=True)
    return (stream or run.stdout.strip()) == "VBR"


def expected_items(path):
    audio = mutagen.asf.ASF(path)
    tags, info = audio.tags, audio.info
    track = as_plugin_text(track_of(tags))
    # The default track option pads a one-character track with "0".
    if len(track.encode("cp932")) == 1:
        track = "0" + track
    text = lambda name: as_plugin_text(first_value(tags, name) or "")
    vbr = mediainfo_vbr(path)
    return {
        **audio_texts(int(info.length), info.bitrate // 1000, info.sample_rate, vbr,
                      info.channels),
        "title": text("Title"),
        "artist": text("Author"),
        "album": text("WM/AlbumTitle"),
        "year": text("WM/Year")[:4],
        "track": track,
        "genre": text("WM/Genre"),
        "audio.seconds": Length(info.length),
        "audio.kbps": info.bitrate // 1000,
        "audio.hz": info.sample_rate,
        "audio.channels": info.channels,
        "audio.format": "asf",
        "audio.codec": "wma",
        "audio.vbr": vbr,
    }


def compare(path, got, used):
    try:
        expected = expected_items(path)
    except Exception as error:  # pylint: disable=broad-except
        print("FAIL  %-28s cannot compare: %s" % (path, error))
        return 1
    pairs = [(item, answered(got, item), theirs) for item, theirs in expected.items()
             if numbers_answered(got) or not item.startswith("audio.")]
    return report_equal(path, pairs, ALLOWED, used, "peers")


def main():
    used = set()
    return run(sys.argv[1:], lambda path, got: compare(path, got, used), ALLOWED, used)


if __name__ == "__main__":
    sys.exit(main())
