#!/usr/bin/env python3
"""Checks the user guide folder: F1's anchors, pictures, local links, UTF-8, nothing external.

    check_guide.py GUIDE_FOLDER

Prints each problem and exits 1 when there is one.
"""
import html.parser
import os
import sys
import urllib.parse

# The dialogs' help contexts: setup pages 1-8, then the parameter dialog.
HELP_CONTEXTS = list(range(201, 209)) + [301]


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.ids = []
        self.links = []  # (tag, attribute, value)
        self.charset = None
        self.scripts = 0

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.append(attrs["id"])
        if tag == "a" and "name" in attrs:
            self.ids.append(attrs["name"])
        if tag == "script":
            self.scripts += 1
        if tag == "meta" and "charset" in attrs:
            self.charset = attrs["charset"]
        for attribute in ("src", "href"):
            if attrs.get(attribute) is not None:
                self.links.append((tag, attribute, attrs[attribute]))


def read_page(path, problems):
    data = open(path, "rb").read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        problems.append(f"{path}: not valid UTF-8 at byte {error.start}")
        text = data.decode("utf-8", errors="replace")
    page = Page()
    page.feed(text)
    return page


def check(folder):
    problems = []
    index = os.path.join(folder, "index.html")
    if not os.path.isfile(index):
        return [f"{index}: missing"]
    pages = {}

    def page_at(path):
        if path not in pages:
            pages[path] = read_page(path, problems)
        return pages[path]

    page = page_at(index)
    if (page.charset or "").lower() != "utf-8":
        problems.append(f"{index}: no <meta charset=\"UTF-8\">")
    if page.scripts:
        problems.append(f"{index}: {page.scripts} script(s)")
    for duplicate in sorted({i for i in page.ids if page.ids.count(i) > 1}):
        problems.append(f"{index}: id \"{duplicate}\" more than once")
    for context in HELP_CONTEXTS:
        if f"help-{context}" not in page.ids:
            problems.append(f"{index}: no anchor help-{context}")

    for tag, attribute, value in page.links:
        url = urllib.parse.urlsplit(value)
        if url.scheme or url.netloc:
            # Links out are allowed; anything the page loads must ship with it.
            if attribute == "src" or tag == "link":
                problems.append(f"{index}: external resource {value}")
            continue
        target = index
        if url.path:
            target = os.path.normpath(os.path.join(folder, urllib.parse.unquote(url.path)))
            if not os.path.isfile(target):
                problems.append(f"{index}: {tag} {attribute}=\"{value}\": no file {url.path}")
                continue
        if url.fragment and target.endswith(".html"):
            if url.fragment not in page_at(target).ids:
                problems.append(f"{index}: {tag} {attribute}=\"{value}\": no anchor {url.fragment}")
    return problems


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    problems = check(sys.argv[1])
    for problem in problems:
        print(problem)
    print(f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
