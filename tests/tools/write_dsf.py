"""Writes a DSF file of DSD silence, untagged: no Debian tool encodes DSD (ffmpeg decodes it
only), so the file is laid out here, as the format's chunks are; mutagen then tags it.

    write_dsf.py FILE RATE CHANNELS SECONDS
"""

import struct
import sys

BLOCK = 4096  # bytes a channel a block


def main():
    path, rate, channels, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(
        sys.argv[4])
    samples = int(rate * seconds)
    blocks = -(-samples // (BLOCK * 8))
    sound = b"\x69" * (blocks * BLOCK * channels)  # 0x69: DSD silence
    data = b"data" + struct.pack("<Q", 12 + len(sound)) + sound
    channel_type = {1: 1, 2: 2}.get(channels, 7)
    fmt = b"fmt " + struct.pack("<QIIIIIIQII", 52, 1, 0, channel_type, channels, rate, 1, samples,
                                BLOCK, 0)
    total = 28 + len(fmt) + len(data)
    dsd = b"DSD " + struct.pack("<QQQ", 28, total, 0)
    with open(path, "wb") as out:
        out.write(dsd + fmt + data)


if __name__ == "__main__":
    main()
