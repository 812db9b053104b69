#!/usr/bin/env python3
"""Prints the version resource of a 32-bit Windows program or DLL, one line a value, read from
its resource section with no Windows API:

    version_resource.py FILE

    file_type=2
    file_version=5.0.0.1
    product_version=5.0.0.1
    string 041103A4 CompanyName=...
    translation=0411 932
Exits 1 when FILE has no version resource.
"""

import struct
import sys

RT_VERSION = 16
RESOURCE_DIRECTORY = 2


def resource_section(image):
    (pe,) = struct.unpack_from("<I", image, 0x3C)
    if image[pe : pe + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    sections, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
    optional = pe + 24
    if struct.unpack_from("<H", image, optional)[0] != 0x10B:
        raise ValueError("not a 32-bit PE file")
    rva, size = struct.unpack_from("<II", image, optional + 96 + 8 * RESOURCE_DIRECTORY)
    for i in range(sections):
        header = optional + optional_size + 40 * i
        virtual_size, address, raw_size, raw_offset = struct.unpack_from("<IIII", image, header + 8)
        if address <= rva < address + max(virtual_size, raw_size):
            return rva, address, raw_offset, size
    return None


def first_version_data(image):
    found = resource_section(image)
    if not found or not found[3]:
        return None
    rva, address, raw_offset, _ = found
    base = raw_offset + rva - address

    def entries(offset):
        named, ids = struct.unpack_from("<HH", image, base + offset + 12)
        for i in range(named + ids):
            yield struct.unpack_from("<II", image, base + offset + 16 + 8 * i)

    # Type, then name, then language: the first of each under RT_VERSION.
    for name, target in entries(0):
        if name == RT_VERSION:
            for _ in range(2):
                target = next(iter(entries(target & 0x7FFFFFFF)))[1]
            data_rva, data_size = struct.unpack_from("<II", image, base + target)
            start = raw_offset + data_rva - address
            return image[start : start + data_size]
    return None


def node(data, offset):
    """One VS_VERSIONINFO-style block: (key, value bytes, is_text, children, end)."""
    length, value_length, is_text = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    key_start = offset + 6
    key_end = key_start
    while data[key_end : key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_start:key_end].decode("utf-16-le")
    value_start = (key_end + 2 + 3) & ~3
    value_bytes = value_length * 2 if is_text else value_length
    value = data[value_start : value_start + value_bytes]
    children = []
    child = (value_start + value_bytes + 3) & ~3
    while child < end:
        children.append(node(data, child))
        child = (children[-1][4] + 3) & ~3
    return key, value, is_text, children, end


def version_text(most, least):
    return f"{most >> 16}.{most & 0xFFFF}.{least >> 16}.{least & 0xFFFF}"


def read(data):
    key, fixed, _, children, _ = node(data, 0)
    if key != "VS_VERSION_INFO" or len(fixed) < 52:
        raise ValueError("not a version resource")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != 0xFEEF04BD:
        raise ValueError("no VS_FIXEDFILEINFO")
    (file_type,) = struct.unpack_from("<I", fixed, 36)
    lines = [
        f"file_type={file_type}",
        f"file_version={version_text(file_ms, file_ls)}",
        f"product_version={version_text(product_ms, product_ls)}",
    ]
    for name, _, _, blocks, _ in children:
        if name == "StringFileInfo":
            for table, _, _, strings, _ in blocks:
                for key, value, _, _, _ in strings:
                    lines.append(f"string {table} {key}={value.decode('utf-16-le').rstrip(chr(0))}")
        elif name == "VarFileInfo":
            for _, value, _, _, _ in blocks:
                for language, code_page in struct.iter_unpack("<HH", value):
                    lines.append(f"translation={language:04X} {code_page}")
    return lines


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: version_resource.py FILE")
    with open(sys.argv[1], "rb") as f:
        data = first_version_data(f.read())
    if data is None:
        print(f"{sys.argv[1]} has no version resource", file=sys.stderr)
        sys.exit(1)
    print("\n".join(read(data)))


if __name__ == "__main__":
    main()
