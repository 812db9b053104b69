#!/usr/bin/env python3
"""Zips a folder so that the same files give the same bytes.

    write_zip.py FOLDER EPOCH OUTPUT

The entries are FOLDER's name and everything below it, folders before their contents, in
byte order of their paths, each dated EPOCH (seconds, UTC). Each carries its MS-DOS
attributes, which Windows reads, and a Unix mode, which unzip on Linux gives it: 0755 for
folders and programs (.exe, which Wine runs), 0644 for every other file; no owner.

Names are stored in code page 932 without the UTF-8 flag, which Explorer before Windows 10
ignores (it reads names in the system's code page); a name that is not ASCII also carries
its UTF-8 spelling in an Info-ZIP Unicode Path field, which unzip and 7-Zip read on any
system. A name code page 932 cannot spell is refused.
"""

import os
import struct
import sys
import time
import zipfile
import zlib

# The earliest time a zip entry can carry.
ZIP_EPOCH = 315532800  # 1980-01-01 00:00:00 UTC
MSDOS_DIRECTORY = 0x10
UNIX = 3  # the "made by" system whose mode unzip applies
FOLDER_MODE = 0o040755
PROGRAM_MODE = 0o100755
FILE_MODE = 0o100644
UNICODE_PATH_FIELD = 0x7075  # Info-ZIP's: version, CRC-32 of the stored name, the UTF-8 name
UNICODE_PATH_VERSION = 1


class Cp932NamedInfo(zipfile.ZipInfo):
    """An entry whose name zipfile stores as code page 932 bytes, the UTF-8 flag clear."""

    def __init__(self, name, date_time):
        super().__init__(name, date_time)
        stored = name.encode("cp932")
        if not name.isascii():
            utf8 = name.encode("utf-8")
            field = struct.pack("<BI", UNICODE_PATH_VERSION, zlib.crc32(stored)) + utf8
            self.extra = struct.pack("<HH", UNICODE_PATH_FIELD, len(field)) + field

    # zipfile asks this of the entry for both its local header and the central directory;
    # its own spelling would be UTF-8 with the flag set.
    def _encodeFilenameFlags(self):
        return self.filename.encode("cp932"), self.flag_bits


def entries(folder):
    base = os.path.dirname(os.path.abspath(folder))
    names = []
    for root, dirs, files in os.walk(folder):
        rel = os.path.relpath(root, base).replace(os.sep, "/")
        names.append(rel + "/")
        names += [f"{rel}/{name}" for name in files]
    return base, sorted(names, key=lambda n: n.encode("utf-8"))


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: write_zip.py FOLDER EPOCH OUTPUT")
    folder, epoch, output = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    date_time = time.gmtime(max(epoch, ZIP_EPOCH))[:6]
    base, names = entries(folder)
    for name in names:
        try:
            name.encode("cp932")
        except UnicodeEncodeError:
            sys.exit(f"write_zip.py: {name!r} cannot be spelled in code page 932")
    partial = output + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        for name in names:
            info = Cp932NamedInfo(name, date_time)
            info.create_system = UNIX
            if name.endswith("/"):
                info.external_attr = FOLDER_MODE << 16 | MSDOS_DIRECTORY
                archive.writestr(info, b"")
            else:
                mode = PROGRAM_MODE if name.lower().endswith(".exe") else FILE_MODE
                info.external_attr = mode << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(os.path.join(base, name), "rb") as f:
                    archive.writestr(info, f.read(), compresslevel=9)
    os.replace(partial, output)


if __name__ == "__main__":
    main()
