#!/usr/bin/env python3
"""Fails when a name the program spells in one place is spelled elsewhere.

- The page-setup record's keys ("SetupString", "Width", "Height") are
  written as text only in print/PageSetupKeys.h.
- The toolbar's command tags (601 to 608) are written as numbers only in
  toolbar/ToolbarTags.h, within the toolbar and the window's toolbar code.
- The window does not look up by object name a control it holds as a member
  of Window1 (findChild<...>("PopupMenu24") where Window1::PopupMenu24 is
  at hand), nor does main().

Prints each place found and exits 1 when there is any, else 0. Tests,
benchmarks and fuzz harnesses may spell what they like.

Run from anywhere inside the project: python3 scripts/spelled-once.py
"""
import os
import re
import sys

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NOT_PROGRAM = {"tests", "bench", "scripts", "share", "fuzz"}

PAGE_SETUP_KEYS = re.compile(r'"(SetupString|Width|Height)"')
PAGE_SETUP_HOME = os.path.join("print", "PageSetupKeys.h")

TAG_NUMBER = re.compile(r"(?<![\w.])60[1-8](?![\w.])")
TAG_HOME = os.path.join("toolbar", "ToolbarTags.h")

FIND_BY_NAME = re.compile(r'findChild\s*<[^>]*>\s*\(\s*(?:QStringLiteral|QLatin1String|QString)?\s*\(?\s*"(\w+)"')
MEMBER = re.compile(r"^\s*[\w:<>]+\s*\*\s*(\w+)\s*=\s*nullptr\s*;", re.M)


def program_files():
    for entry in sorted(os.listdir(TOP)):
        path = os.path.join(TOP, entry)
        if entry.endswith((".cpp", ".h")) and os.path.isfile(path):
            yield entry
        if not os.path.isdir(path) or entry in NOT_PROGRAM or entry.startswith((".", "build")):
            continue
        for root, _, files in os.walk(path):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.relpath(os.path.join(root, name), TOP)


def lines_of(rel):
    with open(os.path.join(TOP, rel), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            code = line.split("//", 1)[0]
            yield number, code


def main():
    with open(os.path.join(TOP, "mainwindow", "Window1.h"), encoding="utf-8") as f:
        members = set(MEMBER.findall(f.read()))
    found = []
    for rel in program_files():
        folder = rel.split(os.sep, 1)[0]
        toolbar_code = folder == "toolbar" or os.path.basename(rel).startswith("Window1Toolbar")
        window_code = folder in ("mainwindow", "app") or rel == "main.cpp"
        for number, code in lines_of(rel):
            where = f"{rel}:{number}: "
            if rel != PAGE_SETUP_HOME:
                for m in PAGE_SETUP_KEYS.finditer(code):
                    found.append(where + f'page-setup key "{m.group(1)}" (use print::PageSetupKey)')
            if toolbar_code and rel != TAG_HOME:
                for m in TAG_NUMBER.finditer(code):
                    found.append(where + f"toolbar tag {m.group(0)} (use the constant of toolbar/ToolbarTags.h)")
            if window_code:
                for m in FIND_BY_NAME.finditer(code):
                    if m.group(1) in members:
                        found.append(where + f'findChild by the name "{m.group(1)}" (use the member Window1::{m.group(1)})')
    for line in found:
        print(line)
    if found:
        print(f"spelled-once: {len(found)} place(s) spell a name kept in one place")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
