"""Reads WAV, AIFF and DSF files with tunlex's full reading and with mutagen, and compares item
by item. mutagen reads the ID3v2 tag of these files only; an item it leaves empty is taken from
ffprobe, which also reads the text chunks (RIFF INFO, AIFF NAME and AUTH). A file mutagen cannot
open (RF64) is compared with ffprobe alone; the container and codec names are ffprobe's.

    compare_riff_with_mutagen.py [--runner PROGRAM] PATH/TO/tunlex FILE...

Exits 1 on a difference not in ALLOWED, and on an entry of ALLOWED that no longer happens.
"""

import json
import os
import subprocess
import sys

import mutagen

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# pylint: disable=wrong-import-position
from compare_with_mutagen import (
    Length,
    as_plugin_text, audio_texts, first_text, numbers_answered, report_equal, run)

# (file, item) -> why the two readers may differ there. None today.
ALLOWED = {}

# ffprobe's names for the text chunks' items; AIFF's AUTH is its "author".
FFPROBE_KEYS = {
    "artist": ("artist", "author"),
    "title": ("title",),
    "album": ("album",),
    "track": ("track",),
    "year": ("date",),
    "genre": ("genre",),
}


def ffprobe(path):
    run = subprocess.run(["ffprobe", "-v", "error", "-show_entries",
                          "format=format_name:format_tags:stream=codec_name,duration,bit_rate,sample_rate,channels", "-of",
                          "json", path], capture_output=True, check=True)
    return json.loads(run.stdout)


def ffprobe_tags(path):
    tags = ffprobe(path).get("format", {}).get("tags", {})
    return {key.lower(): value for key, value in tags.items()}


class FfprobeInfo:  # pylint: disable=too-few-public-methods
    """The stream as ffprobe reads it, for a file mutagen cannot open (RF64)."""

    def __init__(self, path):
        stream = ffprobe(path)["streams"][0]
        self.length = float(stream["duration"])
        self.bitrate = int(stream["bit_rate"])
        self.sample_rate = int(stream["sample_rate"])
        self.channels = int(stream["channels"])


# ffprobe's container and codec names, shortened to tunlex's.
FORMATS = {"wav": "wav", "aiff": "aiff", "dsf": "dsf"}
CODECS = (("pcm_", "pcm"), ("dsd_", "dsd"))


def ffprobe_format_and_codec(path):
    probe = ffprobe(path)
    codec = probe["streams"][0]["codec_name"]
    return (FORMATS.get(probe["format"]["format_name"], probe["format"]["format_name"]),
            next((ours for prefix, ours in CODECS if codec.startswith(prefix)), codec))


def expected_items(path):
    try:
        audio = mutagen.File(path)
        tags, info = audio.tags, audio.info
    except mutagen.MutagenError as error:
        print("      %-26s mutagen cannot read it (%s): ffprobe's" % (path, error))
        tags, info = None, FfprobeInfo(path)
    genres = tags["TCON"].genres if tags is not None and "TCON" in tags else []
    items = {
        "artist": first_text(tags, "TPE1"),
        "title": first_text(tags, "TIT2"),
        "album": first_text(tags, "TALB"),
        "track": first_text(tags, "TRCK"),
        # mutagen turns an ID3v2.3 TYER into TDRC.
        "year": first_text(tags, "TDRC"),
        "genre": genres[0] if genres else "",
    }
    text_chunks = ffprobe_tags(path)
    for item, keys in FFPROBE_KEYS.items():
        if not items[item]:
            items[item] = next((text_chunks[key] for key in keys if key in text_chunks), "")
    items = {item: as_plugin_text(text) for item, text in items.items()}
    items["year"] = items["year"][:4]
    # The default track option pads a one-character track with "0".
    if len(items["track"].encode("cp932")) == 1:
        items["track"] = "0" + items["track"]
    seconds = int(info.length)
    # PCM and DSD are constant.
    items.update(audio_texts(seconds, info.bitrate // 1000, info.sample_rate, False,
                             info.channels))
    numbers = {
        "seconds": Length(info.length),
        "kbps": info.bitrate // 1000,
        "hz": info.sample_rate,
        "channels": info.channels,
        "vbr": False,
    }
    numbers["format"], numbers["codec"] = ffprobe_format_and_codec(path)
    return items, numbers


def compare(path, got, used):
    try:
        items, numbers = expected_items(path)
    except Exception as error:  # pylint: disable=broad-except
        print("FAIL  %-26s cannot compare: %s" % (path, error))
        return 1
    ours_numbers = got.get("audio") or {}
    pairs = [(item, got.get(item), theirs) for item, theirs in items.items()]
    if numbers_answered(got):
        pairs += [(key, ours_numbers.get(key), theirs) for key, theirs in numbers.items()]
    return report_equal(path, pairs, ALLOWED, used, "mutagen")


def main():
    used = set()
    return run(sys.argv[1:], lambda path, got: compare(path, got, used), ALLOWED, used)


if __name__ == "__main__":
    sys.exit(main())
