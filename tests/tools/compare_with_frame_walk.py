"""Reads MP3 files whose VBR header is missing or cannot be true with tunlex's full reading, and
compares its playing time, bitrate and mode with the frames themselves, walked one by one.

    compare_with_frame_walk.py [--runner PROGRAM] PATH/TO/tunlex FILE...

Each file's audio must lie within tunlex's run of frames (64 KiB), where its estimate is exact.
The peers guess on such files (mutagen takes the first frame's bitrate for the whole stream),
so the frames are the reference. Prints each comparison; exits 1 on any difference.
"""

import sys

from compare_with_mutagen import compare_files, play_time

# kbps by bitrate index: MPEG-1 Layer III, MPEG-2 and 2.5 Layer III.
BITRATES = {
    1: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
    2: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160],
}
RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def header(data, at):
    """The Layer III frame header at `at`: (kbps, rate, samples, padded), or None."""
    if at + 4 > len(data) or data[at] != 0xFF or data[at + 1] & 0xE6 != 0xE2:
        return None
    version, index, rate = (data[at + 1] >> 3) & 3, data[at + 2] >> 4, (data[at + 2] >> 2) & 3
    if version == 1 or index == 15 or rate == 3:
        return None
    kbps = BITRATES[1 if version == 3 else 2][index]
    return kbps, RATES[version][rate], 1152 if version == 3 else 576, (data[at + 2] >> 1) & 1


def length(data, at, fields, free):
    kbps, rate, samples, padded = fields
    return (free if kbps == 0 else samples // 8 * kbps * 1000 // rate) + padded


def free_length(data, at, fields):
    """A free-format frame's length without padding: the distance to the next alike header."""
    for distance in range(8, 2882):
        if data[at + distance:at + distance + 2] == data[at:at + 2] and \
                (data[at + distance + 2] & 0xFD) == (data[at + 2] & 0xFD):
            return distance - fields[3]
    return None


def walk(path):
    """(frames, bytes, bitrates, rate, samples) of the audio, a VBR header's frame left out."""
    data = open(path, "rb").read()
    at = 0
    if data[:3] == b"ID3":
        size = data[6:10]
        at = 10 + (size[0] << 21 | size[1] << 14 | size[2] << 7 | size[3])
    end = len(data) - (128 if data[-128:-125] == b"TAG" else 0)
    while header(data, at) is None:
        at += 1
    fields = header(data, at)
    free = free_length(data, at, fields) if fields[0] == 0 else 0
    if b"Xing" in data[at:at + 64] or b"Info" in data[at:at + 64]:
        at += length(data, at, fields, free)
    frames, size, bitrates = 0, 0, set()
    while at < end and header(data, at) is not None:
        frame = header(data, at)
        frames, size = frames + 1, size + length(data, at, frame, free)
        bitrates.add(frame[0])
        at += length(data, at, frame, free)
    return frames, size, bitrates, fields[1], fields[2]


def walked_items(path):
    frames, size, bitrates, rate, samples = walk(path)
    seconds = frames * samples / rate
    vbr = len(bitrates) > 1
    kbps = round(size * 8 / seconds / 1000) if vbr else next(iter(bitrates))
    return frames, vbr, {
        "time": play_time(int(seconds)),
        "bitrate": str(kbps) if kbps else "",
        "mode": "(VBR)" if vbr else "",
    }


def compare_with_frames(path, got):
    frames, vbr, expected = walked_items(path)
    failures = 0
    for item, walked in expected.items():
        ours = got.get(item)
        close = item == "bitrate" and vbr and ours and abs(int(ours) - int(walked)) <= 1
        if ours == walked or close:
            print("ok    %-26s %-8s %r (%d frames)" % (path, item, ours, frames))
        else:
            print("FAIL  %-26s %-8s tunlex %r, the frames %r" % (path, item, ours, walked))
            failures += 1
    return failures


def main():
    failures = compare_files(sys.argv[1:], compare_with_frames)
    if failures is None:
        return 1
    print("%d mismatches" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
