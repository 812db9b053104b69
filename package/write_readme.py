#!/usr/bin/env python3
"""Writes the package's Japanese readme: the text of README with its version and the history
of CHANGES filled in, in Shift-JIS with CR LF, as Notepad on any Windows reads it.

    write_readme.py README CHANGES CHANGELOG VERSION OUTPUT

Every version of CHANGELOG (the English history) must have its entry in CHANGES, with the
same date, and CHANGES no version CHANGELOG lacks: the two histories cannot drift apart.
"""

import re
import sys

ENGLISH_HEADING = re.compile(r"^## (\d+(?:\.\d+)*) \((\d{4}-\d{2}-\d{2})\)", re.M)
JAPANESE_HEADING = re.compile(r"^Ver\.(\d+(?:\.\d+)*)（(\d{4}-\d{2}-\d{2})）$", re.M)


def history_problems(changes, changelog):
    english = ENGLISH_HEADING.findall(changelog)
    japanese = JAPANESE_HEADING.findall(changes)
    problems = []
    if not english:
        problems.append("the English history names no version")
    for version, date in english:
        if (version, date) not in japanese:
            problems.append(f"version {version} ({date}) has no Japanese entry 'Ver.{version}（{date}）'")
    for version, date in japanese:
        if (version, date) not in english:
            problems.append(f"the Japanese entry for {version} ({date}) is in no English heading")
    if japanese != [entry for entry in english if entry in japanese]:
        problems.append("the Japanese entries are not in the English history's order")
    return problems


def main():
    if len(sys.argv) != 6:
        sys.exit("usage: write_readme.py README CHANGES CHANGELOG VERSION OUTPUT")
    readme_path, changes_path, changelog_path, version, output = sys.argv[1:]
    read = lambda path: open(path, encoding="utf-8").read()
    readme, changes, changelog = read(readme_path), read(changes_path), read(changelog_path)
    problems = history_problems(changes, changelog)
    for problem in problems:
        print(f"write_readme: {problem}", file=sys.stderr)
    if problems:
        sys.exit(1)
    for placeholder in ("@VERSION@", "@CHANGES@"):
        if placeholder not in readme:
            sys.exit(f"write_readme: {readme_path} has no {placeholder}")
    text = readme.replace("@VERSION@", version).replace("@CHANGES@", changes.rstrip("\n"))
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    # A character code page 932 lacks, or reads back as another (Python spells the wave dash
    # U+301C as 0x8160, which Windows reads as U+FF5E), fails here rather than reaching a user.
    data = text.encode("cp932", errors="replace")
    back = data.decode("cp932")
    if back != text:
        at = next((i for i, (a, b) in enumerate(zip(text, back)) if a != b), len(back) - 1)
        line = text.count("\n", 0, at) + 1
        sys.exit(f"write_readme: U+{ord(text[at]):04X} on line {line} has no Shift-JIS form")
    with open(output, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
