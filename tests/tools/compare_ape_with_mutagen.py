"""Reads Monkey's Audio, WavPack and Musepack files, and MP3 files with an APEv2 tag, with
tunlex's full reading and with mutagen, and compares item by item.

    compare_ape_with_mutagen.py [--runner PROGRAM] PATH/TO/tunlex FILE...

Tags: mutagen's APEv2 items (for an MP3 file: ID3v2 first, then APEv2, then ID3v1, each item
from the first that has it). Audio: mutagen's length, rate and channels; the bitrate is the
audio bytes (the file less the APEv2 and ID3v1 tags at its end) over mutagen's length, since
mutagen gives none for Monkey's Audio and WavPack and counts the whole file for Musepack.

Prints each comparison; exits 1 on a difference not in ALLOWED, and on an entry of ALLOWED
that no longer happens, so the list stays the exact set of known differences.
"""

import os
import struct
import sys

import mutagen
import mutagen.apev2
import mutagen.id3
import mutagen.monkeysaudio
import mutagen.mp3
import mutagen.musepack
import mutagen.wavpack

# The MP3 comparison's way of running tunlex and spelling a text as the plug-in answers it.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from compare_with_mutagen import Length, agrees, as_plugin_text, audio_texts, numbers_answered, run  # noqa: E402 pylint: disable=wrong-import-position

# (file, item) -> why the two readers may differ there.
ALLOWED = {
    ("wavpack-6ch.wv", "channels"):
        "mutagen reads only the mono flag (1 or 2); the block's channel sub-block says 6, as "
        "ffprobe and the WavPack library read it",
}

ITEMS = {"title": "Title", "artist": "Artist", "album": "Album", "year": "Year",
         "track": "Track", "genre": "Genre"}
# What tunlex names the container and the codec of each of mutagen's file types.
FORMATS = {mutagen.monkeysaudio.MonkeysAudio: "ape", mutagen.wavpack.WavPack: "wavpack",
           mutagen.musepack.Musepack: "musepack"}
ID3_FRAMES = {"title": "TIT2", "artist": "TPE1", "album": "TALB", "year": "TDRC",
              "track": "TRCK", "genre": "TCON"}


def ape_texts(path):
    try:
        tag = mutagen.apev2.APEv2(path)
    except mutagen.apev2.APENoHeaderError:
        return {}
    texts = {}
    for item, key in ITEMS.items():
        value = tag.get(key)
        if isinstance(value, mutagen.apev2.APETextValue):
            texts[item] = str(value).split("\0")[0]
    return texts


def id3_texts(path):
    try:
        tags = mutagen.id3.ID3(path)
    except mutagen.id3.ID3NoHeaderError:
        return {}
    texts = {}
    for item, frame_id in ID3_FRAMES.items():
        frame = tags.get(frame_id)
        if frame is not None and frame.text:
            texts[item] = frame.genres[0] if frame_id == "TCON" else str(frame.text[0])
    return texts


def id3v1_texts(path):
    with open(path, "rb") as f:
        f.seek(max(0, os.path.getsize(path) - 128))
        frames = mutagen.id3.ParseID3v1(f.read(128)) or {}
    texts = {}
    for item, frame_id in ID3_FRAMES.items():
        frame = frames.get(frame_id)
        if frame is not None and frame.text and str(frame.text[0]):
            texts[item] = frame.genres[0] if frame_id == "TCON" else str(frame.text[0])
    return texts


def end_tags_size(path):
    """The bytes of the APEv2 and ID3v1 tags at the end of the file."""
    size = os.path.getsize(path)
    with open(path, "rb") as f:
        end = size
        if size >= 128:
            f.seek(size - 128)
            if f.read(3) == b"TAG":
                end -= 128
        if end >= 32:
            f.seek(end - 32)
            footer = f.read(32)
            if footer.startswith(b"APETAGEX"):
                tag_size, flags = struct.unpack("<I", footer[12:16])[0], struct.unpack(
                    "<I", footer[20:24])[0]
                end -= tag_size + (32 if flags & 0x80000000 else 0)
    return size - end


def expected_items(path):
    audio = mutagen.File(path)
    if isinstance(audio, mutagen.mp3.MP3):
        # ID3v2 first; mutagen's ID3 class folds an ID3v1 tag in only where there is no ID3v2.
        texts = {}
        for source in (id3_texts(path), ape_texts(path), id3v1_texts(path)):
            for item, text in source.items():
                texts.setdefault(item, text)
    else:
        texts = ape_texts(path)
    items = {item: as_plugin_text(texts.get(item, "")) for item in ITEMS}
    items["year"] = items["year"][:4]
    # The default track option pads a one-character track with "0".
    if len(items["track"].encode("cp932")) == 1:
        items["track"] = "0" + items["track"]
    info = audio.info
    if isinstance(audio, mutagen.mp3.MP3):
        return items, None
    kbps = int((os.path.getsize(path) - end_tags_size(path)) * 8 / info.length / 1000)
    name = FORMATS[type(audio)]
    items.update(audio_texts(int(info.length), kbps, info.sample_rate, True,
                             int(info.channels)))
    return items, {"format": name, "codec": name, "seconds": Length(info.length),
                   "hz": info.sample_rate,
                   "channels": int(info.channels), "vbr": True, "kbps": kbps}


def report(path, item, ours, theirs, used):
    name = os.path.basename(path)
    # The audio bytes over mutagen's length in floating point against ours from the sample
    # count: a whole kbps apart at most, where the quotient falls on a whole number.
    if item == "kbps" and isinstance(ours, int) and abs(ours - theirs) <= 1:
        ours = theirs
    if item == "bitrate" and ours and ours.isdigit() and abs(int(ours) - int(theirs)) <= 1:
        ours = theirs
    if agrees(ours, theirs):
        print("ok    %-24s %-8s %r" % (name, item, ours))
        return 0
    if (name, item) in ALLOWED:
        used.add((name, item))
        print("known %-24s %-8s tunlex %r, mutagen %r: %s" %
              (name, item, ours, theirs, ALLOWED[(name, item)]))
        return 0
    print("FAIL  %-24s %-8s tunlex %r, mutagen %r" % (name, item, ours, theirs))
    return 1


def compare(path, got, used):
    try:
        items, audio = expected_items(path)
    except Exception as error:  # pylint: disable=broad-except
        print("FAIL  %-24s cannot compare: %s" % (path, error))
        return 1
    failures = 0
    for item, theirs in items.items():
        failures += report(path, item, got.get(item), theirs, used)
    for item, theirs in (audio or {}).items() if numbers_answered(got) else ():
        failures += report(path, item, (got.get("audio") or {}).get(item), theirs, used)
    return failures


def main():
    used = set()
    return run(sys.argv[1:], lambda path, got: compare(path, got, used), ALLOWED, used)


if __name__ == "__main__":
    sys.exit(main())
