"""Reads MP4 files with tunlex's full reading, with mutagen and with MediaInfo, and compares.

    compare_mp4_with_mutagen.py [--runner PROGRAM] PATH/TO/tunlex FILE...

The texts, time and sampling rate are mutagen's. mutagen has no verdict on a variable bitrate
for MP4, so VBR is MediaInfo's. The bitrate of AAC is the esds average, as mutagen gives it;
ALAC's cookie states an average that ffmpeg fills with the PCM rate (mutagen shows it), so its
bitrate is MediaInfo's, measured over the audio data. The channels are MediaInfo's (and
ffprobe's): for one-channel AAC mutagen shows the sample entry's template count, 2, allowing
for stereo made by implicit parametric stereo; the AudioSpecificConfig says 1.

Exits 1 on a difference not in ALLOWED, and on an entry of ALLOWED that no longer happens.
"""

import os
import subprocess
import sys

import mutagen.mp4

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_with_mutagen import (  # noqa: E402
    agrees,
    Length,
    answered, as_plugin_text, audio_texts, numbers_answered, report, run)

# (file, item) -> why the readers may differ there. None today.
ALLOWED = {}

def first(tags, key):
    values = tags.get(key) if tags is not None else None
    return values[0] if values else None


def mediainfo(path):
    run = subprocess.run(["mediainfo", "--Inform=Audio;%BitRate_Mode%|%BitRate%|%Channels%",
                          path], capture_output=True, check=True, text=True)
    mode, bitrate, channels = run.stdout.strip().split("|")
    return mode, int(bitrate), int(channels)


def expected_items(path):
    audio = mutagen.mp4.MP4(path)
    tags, info = audio.tags, audio.info
    text = lambda key: as_plugin_text(str(first(tags, key) or ""))  # noqa: E731
    track_pair = first(tags, "trkn")
    track = str(track_pair[0]) if track_pair and track_pair[0] else ""
    # The default track option pads a one-character track with "0".
    if len(track) == 1:
        track = "0" + track
    mode, mediainfo_bitrate, mediainfo_channels = mediainfo(path)
    alac = info.codec == "alac"
    kbps = (mediainfo_bitrate if alac else info.bitrate) // 1000
    return {
        **audio_texts(int(info.length), kbps, info.sample_rate, mode == "VBR",
                      mediainfo_channels),
        "title": text("\xa9nam"),
        "artist": text("\xa9ART"),
        "album": text("\xa9alb"),
        "year": text("\xa9day")[:4],
        "track": track,
        "genre": text("\xa9gen"),
        "audio.seconds": Length(info.length),
        "audio.kbps": kbps,
        "audio.hz": info.sample_rate,
        "audio.channels": mediainfo_channels,
        "audio.vbr": mode == "VBR",
        "audio.format": "mp4",
        "audio.codec": "alac" if alac else "aac",
    }


def compare(path, got, used):
    try:
        expected = expected_items(path)
    except Exception as error:  # pylint: disable=broad-except
        print("FAIL  %-26s cannot compare: %s" % (path, error))
        return 1
    return sum(report(path, item, answered(got, item), theirs, agrees(answered(got, item), theirs),
                      ALLOWED, used, peer="expected")
               for item, theirs in expected.items()
               if numbers_answered(got) or not item.startswith("audio."))


def main():
    used = set()
    return run(sys.argv[1:], lambda path, got: compare(path, got, used), ALLOWED, used)


if __name__ == "__main__":
    sys.exit(main())
