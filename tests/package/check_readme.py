#!/usr/bin/env python3
"""Checks the package's Japanese readme as Notepad on Japanese Windows would meet it.

    check_readme.py README VERSION CHANGELOG [NAME...]

Shift-JIS (code page 932) throughout, every line ending in CR LF, its sections in order, the
title's version VERSION, a history entry with the date for every version of CHANGELOG, and
each NAME (the package's files, Windows spelling) mentioned.
"""

import re
import sys

SECTIONS = ["概要", "動作環境", "ファイル構成", "インストール", "削除", "使い方ガイド",
            "付属ツール（tools フォルダー）", "使用許諾・免責", "更新履歴"]


def problems(data, version, changelog, names):
    try:
        text = data.decode("cp932")
    except UnicodeDecodeError as e:
        yield f"not Shift-JIS: {e}"
        return
    if not text.endswith("\r\n"):
        yield "the last line has no CR LF"
    for number, line in enumerate(text.split("\r\n"), 1):
        if "\r" in line or "\n" in line:
            yield f"line {number} holds a CR or LF that is not CR LF"
    lines = text.split("\r\n")
    headings = [line[2:] for line in lines if line.startswith("■ ")]
    if headings != SECTIONS:
        yield f"sections {headings}, not {SECTIONS}"
    if not any(line.strip().endswith(f"Ver.{version}") for line in lines[:4]):
        yield f"the title does not name Ver.{version}"
    history = text.split("■ 更新履歴", 1)[-1]
    for english, date in re.findall(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)", changelog, re.M):
        if f"\r\nVer.{english}（{date}）\r\n" not in history:
            yield f"the history has no entry Ver.{english}（{date}）"
    for name in names:
        if name not in text:
            yield f"{name} is not mentioned"


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: check_readme.py README VERSION CHANGELOG [NAME...]")
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    with open(sys.argv[3], encoding="utf-8") as f:
        changelog = f.read()
    found = list(problems(data, sys.argv[2], changelog, sys.argv[4:]))
    for problem in found:
        print(f"{sys.argv[1]}: {problem}")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
