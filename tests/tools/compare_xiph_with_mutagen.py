"""Reads FLAC and Ogg (Vorbis, Opus, FLAC) files with tunlex's full reading and with mutagen,
and compares item by item.

    compare_xiph_with_mutagen.py [--runner PROGRAM] PATH/TO/tunlex FILE...

mutagen gives FLAC's bitrate as the frames' bytes over the time, and Vorbis's as the header's
nominal one; for Opus and Ogg FLAC it gives none, and the expected one is worked out the same
way as FLAC's, the audio pages after the header packets (found by mutagen's page reader) over
mutagen's time. Opus plays at 48 kHz whatever rate was encoded, as ffprobe shows it.

Prints each comparison; exits 1 on a difference not in ALLOWED, and on an entry of ALLOWED
that no longer happens, so the list stays the exact set of known differences.
"""

import os
import subprocess
import sys

import mutagen
import mutagen.flac
import mutagen.ogg
import mutagen.oggflac
import mutagen.oggopus
import mutagen.oggvorbis

from compare_with_mutagen import (
    answered, as_plugin_text, audio_texts, numbers_answered, report_equal, run)

# (file, item) -> why the two readers may differ there.
ALLOWED = {
    ("flac-after-id3v2.flac", "album"):
        "the Vorbis comment has no album: tunlex fills it from the ID3v2 tag before the stream, "
        "as TagLib does; mutagen reads the comment alone",
}

def first_value(tags, key):
    values = tags.get(key) if tags is not None else None
    return values[0] if values else ""


def audio_pages_start(path, header_packets):
    """Where the page after the one that ends the header packets starts."""
    ended = 0
    with open(path, "rb") as fileobj:
        while True:
            offset = fileobj.tell()
            page = mutagen.ogg.OggPage(fileobj)
            ended += len(page.packets) - (0 if page.complete else 1)
            if ended >= header_packets:
                return offset + page.size


def average_kbps(path, audio_start, length):
    return int((os.path.getsize(path) - audio_start) * 8 / length) // 1000


def ffprobe_sample_rate(path):
    run = subprocess.run(["ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                          "stream=sample_rate", "-of", "csv=p=0", path],
                         capture_output=True, check=True, text=True)
    return int(run.stdout.strip())


def expected_items(path):
    audio = mutagen.File(path)
    info = audio.info
    if isinstance(audio, mutagen.flac.FLAC):
        kind = ("flac", "flac")
        bitrate, sampling = info.bitrate // 1000, info.sample_rate
    elif isinstance(audio, mutagen.oggvorbis.OggVorbis):
        kind = ("ogg", "vorbis")
        bitrate, sampling = info.bitrate // 1000, info.sample_rate
    elif isinstance(audio, mutagen.oggopus.OggOpus):
        kind = ("ogg", "opus")
        bitrate = average_kbps(path, audio_pages_start(path, 2), info.length)
        sampling = ffprobe_sample_rate(path)
    elif isinstance(audio, mutagen.oggflac.OggFLAC):
        kind = ("ogg", "flac")
        with open(path, "rb") as fileobj:
            first = mutagen.ogg.OggPage(fileobj).packets[0]
        headers = 1 + int.from_bytes(first[7:9], "big")
        bitrate = average_kbps(path, audio_pages_start(path, headers), info.length)
        sampling = info.sample_rate
    else:
        raise ValueError("not a FLAC or Ogg file mutagen knows: %r" % type(audio))
    tags = audio.tags
    track = as_plugin_text(first_value(tags, "tracknumber"))
    # The default track option pads a one-character track with "0".
    if len(track.encode("cp932")) == 1:
        track = "0" + track
    # Lossless, Vorbis and Opus all vary their bitrate.
    return {
        **audio_texts(int(info.length), bitrate, sampling, True, info.channels),
        "title": as_plugin_text(first_value(tags, "title")),
        "artist": as_plugin_text(first_value(tags, "artist")),
        "album": as_plugin_text(first_value(tags, "album")),
        "year": as_plugin_text(first_value(tags, "date")[:4]),
        "track": track,
        "genre": as_plugin_text(first_value(tags, "genre")),
        "audio.format": kind[0],
        "audio.codec": kind[1],
        "audio.channels": info.channels,
    }


def compare(path, got, used):
    try:
        expected = expected_items(path)
    except Exception as error:  # pylint: disable=broad-except
        print("FAIL  %-26s cannot compare: %s" % (path, error))
        return 1
    pairs = [(item, answered(got, item), theirs) for item, theirs in expected.items()
             if numbers_answered(got) or not item.startswith("audio.")]
    return report_equal(path, pairs, ALLOWED, used, "mutagen")


def main():
    used = set()
    return run(sys.argv[1:], lambda path, got: compare(path, got, used), ALLOWED, used)


if __name__ == "__main__":
    sys.exit(main())
