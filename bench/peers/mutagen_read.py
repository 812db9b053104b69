#!/usr/bin/python3
"""Peer: mutagen reading the fields our tool answers, one line per file named on the command
line. mutagen.mp3.MP3 for the MP3 corpus (ID3 loads an ID3v1 tag too when there is no ID3v2
tag); with --any first, mutagen.File, which picks the format by the file's content, for a
corpus of every format.

    mutagen_read.py [--any] FILE...
"""

import sys

import mutagen
from mutagen.apev2 import APEv2
from mutagen.asf import ASFTags
from mutagen.id3 import ID3
from mutagen.mp3 import MP3
from mutagen.mp4 import MP4Tags

# The keys of artist, title, album, track, year and genre in each kind of tag mutagen loads
# (ID3 in MP3, WAV and AIFF alike); a Vorbis comment's otherwise.
KEYS = [
    (ID3, ("TPE1", "TIT2", "TALB", "TRCK", "TDRC", "TCON")),
    (MP4Tags, ("\xa9ART", "\xa9nam", "\xa9alb", "trkn", "\xa9day", "\xa9gen")),
    (ASFTags, ("Author", "Title", "WM/AlbumTitle", "WM/TrackNumber", "WM/Year", "WM/Genre")),
    (APEv2, ("Artist", "Title", "Album", "Track", "Year", "Genre")),
]
VORBIS_KEYS = ("artist", "title", "album", "tracknumber", "date", "genre")


def keys_of(tags):
    return next((keys for kind, keys in KEYS if isinstance(tags, kind)), VORBIS_KEYS)


def text(tags, key):
    if tags is None or key not in tags:
        return ""
    value = tags[key]
    if hasattr(value, "text"):  # an ID3 frame
        value = value.text
    if isinstance(value, list):
        value = value[0] if value else ""
    if isinstance(value, tuple):  # MP4 trkn
        value = value[0]
    return str(value)


def main():
    out = sys.stdout
    any_format = sys.argv[1:2] == ["--any"]
    failures = 0
    for path in sys.argv[2 if any_format else 1:]:
        try:
            f = mutagen.File(path) if any_format else MP3(path)
            if f is None:
                raise ValueError("no format recognised")
        except Exception as error:  # mutagen raises many kinds for a bad file
            print(f"mutagen_read: cannot read '{path}': {error}", file=sys.stderr)
            failures += 1
            continue
        tags, info = f.tags, f.info
        keys = keys_of(tags)
        # Opus states no bitrate or sample rate: those fields stay empty.
        bitrate, rate = getattr(info, "bitrate", None), getattr(info, "sample_rate", "")
        out.write("\t".join([path] + [text(tags, key) for key in keys]
                            + [f"{info.length:.0f}", "" if bitrate is None else str(bitrate // 1000),
                               str(rate), str(info.channels)]) + "\n")
    return 0 if failures == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
