#!/usr/bin/env python3
"""The package's Japanese readme as package/write_readme.py makes it from the sources, checked
by check_readme.py; and each fault the two must catch, shown on a copy of the sources with
that one fault.

    readme_test.py SOURCE_DIR VERSION
"""

import os
import re
import subprocess
import sys
import tempfile

from checks import exit_status, report

here = os.path.dirname(os.path.abspath(__file__))
source, version = sys.argv[1], sys.argv[2]
writer = os.path.join(source, "package", "write_readme.py")
checker = os.path.join(here, "check_readme.py")


def read(path):
    with open(os.path.join(source, path), encoding="utf-8") as f:
        return f.read()


def write(folder, sources, name="readme.txt"):
    paths = []
    for key in ("readme", "changes", "changelog"):
        path = os.path.join(folder, key)
        with open(path, "w", encoding="utf-8") as f:
            f.write(sources[key])
        paths.append(path)
    output = os.path.join(folder, name)
    run = subprocess.run([sys.executable, writer, *paths, version, output],
                         capture_output=True, text=True)
    return run, output


def check(path, changelog_path):
    return subprocess.run([sys.executable, checker, path, version, changelog_path],
                          capture_output=True, text=True)


sources = {"readme": read("package/readme_ja.txt"), "changes": read("package/changes_ja.txt"),
           "changelog": read("CHANGELOG.md")}
with tempfile.TemporaryDirectory() as folder:
    run, readme = write(folder, sources)
    report(run.returncode == 0, "the readme is written from the sources", run.stderr)
    result = check(readme, os.path.join(folder, "changelog"))
    report(result.returncode == 0, "the written readme passes every check", result.stdout)
    with open(readme, "rb") as f:
        good = f.read()

    # The histories drift apart, or the text has a character Shift-JIS lacks: no readme.
    first = sources["changes"].splitlines()[0]
    writer_faults = [
        ("a version of CHANGELOG.md without its Japanese entry", "changelog",
         sources["changelog"].replace("\n## ", "\n## 9.9.9.9 (2027-01-01)\n\n- x\n\n## ", 1),
         "version 9.9.9.9 (2027-01-01) has no Japanese entry"),
        ("a Japanese entry dated otherwise", "changes",
         sources["changes"].replace(first, re.sub(r"（\d{4}-", "（1999-", first), 1),
         "in no English heading"),
        ("a wave dash U+301C, which code page 932 spells otherwise", "readme",
         sources["readme"].replace("■ 概要", "■ 概要〜", 1), "U+301C on line"),
    ]
    for what, key, text, expected in writer_faults:
        if os.path.exists(readme):
            os.remove(readme)
        run, _ = write(folder, {**sources, key: text})
        report(run.returncode == 1 and expected in run.stderr and not os.path.exists(readme),
               f"refused: {what}", run.stderr)

    checker_faults = [
        ("a line ending in LF alone", good.replace(b"\r\n", b"\n", 1), "holds a CR or LF"),
        ("UTF-8 text", good.decode("cp932").encode("utf-8"), "not Shift-JIS"),
        ("a section missing", good.replace("■ 削除".encode("cp932"), b"", 1), "sections"),
        ("another version", good.replace(f"Ver.{version}\r\n".encode(), b"Ver.0.0\r\n", 1),
         f"does not name Ver.{version}"),
    ]
    for what, data, expected in checker_faults:
        with open(readme, "wb") as f:
            f.write(data)
        result = check(readme, os.path.join(folder, "changelog"))
        report(result.returncode == 1 and expected in result.stdout, f"found: {what}",
               result.stdout)

sys.exit(exit_status())
