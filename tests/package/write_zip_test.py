#!/usr/bin/env python3
"""package/write_zip.py on a small folder with a Japanese file name, read back byte by byte
from the zip's headers, by Info-ZIP unzip and by Python's zipfile; and a name code page 932
cannot spell, refused.

    write_zip_test.py SOURCE_DIR
"""

import os
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

from checks import exit_status, report

writer = os.path.join(sys.argv[1], "package", "write_zip.py")
JAPANESE = "はじめにお読みください.txt"
UTF8_FLAG = 0x800


def extra_fields(data):
    fields = {}
    while len(data) >= 4:
        tag, size = struct.unpack_from("<HH", data)
        fields[tag] = data[4 : 4 + size]
        data = data[4 + size :]
    return fields


def headers(zip_bytes):
    """Each entry's (flags, name bytes, extra fields) from the central directory and from its
    local header."""
    end = zip_bytes.rindex(b"PK\5\6")
    count, _, start = struct.unpack_from("<HII", zip_bytes, end + 10)
    central, local = [], []
    for _ in range(count):
        flags, = struct.unpack_from("<H", zip_bytes, start + 8)
        name_size, extra_size, comment_size = struct.unpack_from("<HHH", zip_bytes, start + 28)
        offset, = struct.unpack_from("<I", zip_bytes, start + 42)
        name = zip_bytes[start + 46 : start + 46 + name_size]
        central.append((flags, name, extra_fields(
            zip_bytes[start + 46 + name_size : start + 46 + name_size + extra_size])))
        start += 46 + name_size + extra_size + comment_size
        local_flags, = struct.unpack_from("<H", zip_bytes, offset + 6)
        local_name_size, local_extra_size = struct.unpack_from("<HH", zip_bytes, offset + 26)
        local_name = zip_bytes[offset + 30 : offset + 30 + local_name_size]
        local.append((local_flags, local_name, extra_fields(zip_bytes[
            offset + 30 + local_name_size : offset + 30 + local_name_size + local_extra_size])))
    return central, local


def unicode_path_problems(name, field):
    if field is None:
        return "no Unicode Path field"
    version, crc = struct.unpack_from("<BI", field)
    if version != 1:
        return f"version {version}"
    if crc != zlib.crc32(name):
        return f"CRC {crc:08x}, the stored name's is {zlib.crc32(name):08x}"
    if field[5:] != f"pkg/{JAPANESE}".encode("utf-8"):
        return f"UTF-8 name {field[5:]!r}"
    return None


with tempfile.TemporaryDirectory() as work:
    top = os.path.join(work, "pkg")
    os.makedirs(os.path.join(top, "tools"))
    files = {JAPANESE: "読んでね\r\n".encode("cp932"), "tools/tunlex.exe": b"MZ",
             "LICENSE.txt": b"MIT\r\n"}
    for name, data in files.items():
        with open(os.path.join(top, name), "wb") as f:
            f.write(data)
    output = os.path.join(work, "pkg.zip")
    run = subprocess.run([sys.executable, writer, top, "1700000000", output],
                         capture_output=True, text=True)
    report(run.returncode == 0, "the folder is zipped", run.stderr)
    with open(output, "rb") as f:
        zip_bytes = f.read()

    central, local = headers(zip_bytes)
    shift_jis = f"pkg/{JAPANESE}".encode("cp932")
    for where, entries in (("central directory", central), ("local header", local)):
        found = [entry for entry in entries if entry[1] == shift_jis]
        report(len(found) == 1 and not found[0][0] & UTF8_FLAG,
               f"{where}: the Japanese name is Shift-JIS, the UTF-8 flag clear",
               [entry[:2] for entry in entries])
        problem = unicode_path_problems(shift_jis, found[0][2].get(0x7075)) if found else "none"
        report(problem is None, f"{where}: its Unicode Path field holds the UTF-8 name", problem)
        ascii_entries = [entry for entry in entries if entry[1] != shift_jis]
        report(len(ascii_entries) == 4 and all(
            flags == 0 and not extra for flags, _, extra in ascii_entries),
            f"{where}: ASCII names have no flag and no extra field", ascii_entries)

    # Info-ZIP unzip spells the name from the Unicode Path field on any system.
    unpacked = os.path.join(work, "unzip")
    run = subprocess.run(["unzip", "-q", output, "-d", unpacked], capture_output=True, text=True,
                         env={**os.environ, "LC_ALL": "C.UTF-8"})
    extracted = os.path.join(unpacked, "pkg", JAPANESE)
    report(run.returncode == 0 and os.path.isfile(extracted)
           and open(extracted, "rb").read() == files[JAPANESE],
           "unzip extracts the Japanese name in UTF-8, its bytes as they were",
           run.stderr + repr(os.listdir(os.path.join(unpacked, "pkg"))
                             if os.path.isdir(os.path.join(unpacked, "pkg")) else []))

    # Python's zipfile passes over the Unicode Path field: it reads such a name when told the
    # names' code page, as it must for any zip made on Japanese Windows.
    with zipfile.ZipFile(output, metadata_encoding="cp932") as archive:
        names = archive.namelist()
        read = archive.read(f"pkg/{JAPANESE}") if f"pkg/{JAPANESE}" in names else None
    report(read == files[JAPANESE], "Python's zipfile told cp932 reads the name and bytes", names)

    # A name code page 932 lacks (Hangul): no zip at all, rather than a name Explorer garbles.
    refused = os.path.join(work, "refused")
    os.makedirs(os.path.join(refused, "한"))
    output = os.path.join(work, "refused.zip")
    run = subprocess.run([sys.executable, writer, refused, "0", output],
                         capture_output=True, text=True)
    report(run.returncode == 1 and "code page 932" in run.stderr and not os.path.exists(output)
           and not os.path.exists(output + ".part"),
           "a name code page 932 cannot spell is refused", run.stderr)

sys.exit(exit_status())
