#!/usr/bin/env python3
"""Prints which program folders each folder includes from, and any circle.

Folders must depend one way (platform at the bottom, the window at the top):
an #include "other/File.h" line in a folder is an edge from that folder to
other/. The tests, benchmarks, fuzz harnesses, scripts and shared files are
not program folders. Exits 1 when the edges make a circle, else 0.

Run from anywhere inside the project: python3 scripts/include-graph.py
"""
import os
import re
import sys

SKIP = {"tests", "bench", "scripts", "share", "fuzz"}
INCLUDE = re.compile(r'#include\s+"([^/"]+)/')


def folders(top):
    return [d for d in sorted(os.listdir(top))
            if os.path.isdir(os.path.join(top, d)) and d not in SKIP and not d.startswith((".", "build"))]


def edges(top):
    names = folders(top)
    graph = {f: set() for f in names}
    for f in names:
        for root, _, files in os.walk(os.path.join(top, f)):
            for n in files:
                if not n.endswith((".cpp", ".h")):
                    continue
                with open(os.path.join(root, n), errors="ignore") as src:
                    for m in INCLUDE.finditer(src.read()):
                        if m.group(1) in graph and m.group(1) != f:
                            graph[f].add(m.group(1))
    return graph


def circles(graph):
    """Every elementary circle found by a depth-first walk, each once."""
    found, seen = [], set()

    def walk(start, node, path):
        for nxt in sorted(graph[node]):
            if nxt == start:
                key = frozenset(path)
                if key not in seen:
                    seen.add(key)
                    found.append(path + [start])
            elif nxt not in path and nxt > start:
                walk(start, nxt, path + [nxt])

    for f in sorted(graph):
        walk(f, f, [f])
    return found


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    graph = edges(top)
    for f in sorted(graph):
        print(f"{f} -> {' '.join(sorted(graph[f])) or '(nothing)'}")
    bad = circles(graph)
    for c in bad:
        print("circle: " + " -> ".join(c))
    if bad:
        return 1
    print("no circle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
