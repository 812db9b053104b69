#!/usr/bin/env python3
"""Writes NOTICES.txt for the runtime linked statically into the package's programs.

    write_notices.py OUTPUT MAP...

Every toolchain file a link map names (archive members and start-up objects) is traced to its
Debian package, and the notices are the licence texts of those packages' copyright files on this
machine. A file of a package without a known notice fails the package.
"""

import os
import re
import subprocess
import sys

GCC_PACKAGES = {"gcc-mingw-w64-i686-posix", "g++-mingw-w64-i686-posix"}
MINGW_PACKAGE = "mingw-w64-i686-dev"
GCC_COPYRIGHT = "/usr/share/doc/gcc-mingw-w64-base/copyright"
MINGW_COPYRIGHT = "/usr/share/doc/mingw-w64-common/copyright"

# The paragraphs of the mingw-w64 copyright file that cover what is linked: the runtime as a
# whole, gdtoa and the printf formatting (which mingwex holds), and winpthreads.
MINGW_RUNTIME_FILES = [
    "*",
    "mingw-w64-crt/gdtoa/*",
    "mingw-w64-crt/gdtoa/qnan.c",
    "mingw-w64-crt/misc/basename.c",
]
WINPTHREADS_FILES = [
    "mingw-w64-libraries/winpthreads/*",
    "mingw-w64-libraries/winpthreads/include/pthread.h",
]


def linked_toolchain_files(map_path):
    """Archives and objects from outside the build tree that the map says were linked."""
    files = set()
    members = set()
    in_members = False
    with open(map_path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            if line.startswith("Archive member included"):
                in_members = True
                continue
            if in_members and (line.startswith("Discarded input") or line.startswith("Memory ")):
                in_members = False
            if in_members and line.startswith("/"):
                match = re.match(r"(/\S+?\.a)\((\S+?)\)", line)
                if match:
                    files.add(os.path.normpath(match.group(1)))
                    members.add((os.path.basename(match.group(1)), match.group(2)))
            elif line.startswith("LOAD /") and line.rstrip().endswith(".o"):
                files.add(os.path.normpath(line[5:].strip()))
    return files, members


def owning_package(path):
    result = subprocess.run(["dpkg", "-S", path], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"write_notices: no package owns {path}")
    return result.stdout.split(":", 1)[0]


def paragraphs(path):
    with open(path, encoding="utf-8") as f:
        return [p for p in re.split(r"\n\s*\n", f.read()) if p.strip()]


def files_paragraph(all_paragraphs, first_pattern):
    for p in all_paragraphs:
        match = re.match(r"Files:\s*(\S+)", p)
        if match and match.group(1) == first_pattern:
            return p
    sys.exit(f"write_notices: no 'Files: {first_pattern}' in {MINGW_COPYRIGHT}")


def license_paragraph(all_paragraphs, name):
    for p in all_paragraphs:
        if p.startswith(f"License: {name}\n"):
            return p
    sys.exit(f"write_notices: no 'License: {name}' in {MINGW_COPYRIGHT}")


def between(text, first_line, last_line, path):
    start = text.find(first_line)
    end = text.find(last_line, start)
    if start < 0 or end < 0:
        sys.exit(f"write_notices: '{first_line}' ... '{last_line}' not found in {path}")
    return text[start : end + len(last_line)]


def package_version(package):
    return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                          capture_output=True, text=True, check=True).stdout


def gcc_notice():
    with open(GCC_COPYRIGHT, encoding="utf-8") as f:
        text = f.read()
    return "\n\n".join([
        between(text, "GCC is Copyright (C)", "Free Software Foundation, Inc.", GCC_COPYRIGHT),
        between(text, "The following runtime libraries are licensed", "- libvtv",
                GCC_COPYRIGHT),
        between(text, "GCC RUNTIME LIBRARY EXCEPTION", "requirements of the license of GCC.",
                GCC_COPYRIGHT),
    ])


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: write_notices.py OUTPUT MAP...")
    output, maps = sys.argv[1], sys.argv[2:]
    files, members = set(), set()
    for map_path in maps:
        f, m = linked_toolchain_files(map_path)
        files |= f
        members |= m
    packages = {owning_package(path): path for path in sorted(files)}
    unknown = set(packages) - GCC_PACKAGES - {MINGW_PACKAGE}
    if unknown:
        sys.exit("write_notices: no notice known for " +
                 ", ".join(f"{p} ({packages[p]})" for p in sorted(unknown)))
    winpthreads = any(archive in ("libpthread.a", "libwinpthread.a") for archive, _ in members)

    mingw = paragraphs(MINGW_COPYRIGHT)
    sections = []
    if GCC_PACKAGES & set(packages):
        gcc = next(p for p in sorted(packages) if p in GCC_PACKAGES)
        sections.append((f"GCC runtime: libstdc++ and libgcc (Debian package {gcc} "
                         f"{package_version(gcc)})", gcc_notice()))
    if MINGW_PACKAGE in packages:
        sections.append((f"MinGW-w64 runtime (Debian package {MINGW_PACKAGE} "
                         f"{package_version(MINGW_PACKAGE)})",
                         "\n\n".join(files_paragraph(mingw, f) for f in MINGW_RUNTIME_FILES)))
        if winpthreads:
            texts = [files_paragraph(mingw, f) for f in WINPTHREADS_FILES]
            texts.append(license_paragraph(mingw, "expat"))
            sections.append(("winpthreads, the MinGW-w64 POSIX threads library",
                             "\n\n".join(texts)))

    rule = "=" * 78
    out = [
        "mac_Tunlex.dll and tunlex.exe are linked statically with the runtime libraries of",
        "their compiler (GCC for 32-bit Windows, MinGW-w64), so they need no DLLs but",
        "Windows' own. Those libraries' copyright notices and licence terms follow, as the",
        "toolchain's Debian packages state them.",
    ]
    for title, text in sections:
        out += ["", rule, title, rule, "", text.strip("\n")]
    with open(output, "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
