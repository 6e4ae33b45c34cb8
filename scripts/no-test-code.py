#!/usr/bin/env python3
"""Fails when the program's executable holds test code.

The stand-ins the tests install (the scripted dialog service, a fixed day,
another share/ folder) live in the test-support library, which only the
tests, benchmarks and fuzz harnesses link. This reads, with nm, the symbols
the library defines itself (its functions, data, and the vtables and type
information of its classes) and looks for each of them, and for the names
of its classes, in the executable. Prints what it finds and exits 1 when it
finds anything, else 0.

Usage: python3 scripts/no-test-code.py BUILD_FOLDER
"""
import os
import re
import subprocess
import sys

# The classes of the test support, found by name as well: code of theirs
# made inline in a program file would otherwise go unnoticed.
NAMES = re.compile(r"\b(ScriptedDialogs|ScopedScriptedDialogs|ShownDialog|ScopedFixedToday|ScopedShareFolder|testsupport::)")


def symbols(path, defined_only):
    args = ["nm", "-C", path]
    if defined_only:
        args.insert(1, "--defined-only")
    out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    found = []
    for line in out.splitlines():
        # "ADDRESS TYPE NAME", or "TYPE NAME" for an undefined symbol.
        parts = line.split(None, 2)
        if len(parts) == 3 and len(parts[1]) == 1:
            found.append((parts[1], parts[2]))
        elif len(parts) == 2 and len(parts[0]) == 1:
            found.append((parts[0], parts[1]))
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    build = sys.argv[1]
    program = os.path.join(build, "vellorin")
    library = os.path.join(build, "tests", "support", "libvellorin_testsupport.a")
    for path in (program, library):
        if not os.path.isfile(path):
            print(f"no-test-code: {path} is missing; build it first", file=sys.stderr)
            return 2

    # The library's own definitions: strong code and data, and the vtables
    # and type information of its classes. Weak code is left out, as it is
    # mostly Qt's and the standard library's inline functions.
    own = set()
    for kind, name in symbols(library, defined_only=True):
        if kind in "TDBR" or (kind in "VW" and name.startswith(("vtable for ", "typeinfo for ", "typeinfo name for "))
                              and NAMES.search(name)):
            own.add(name)
    if not own:
        print(f"no-test-code: {library} defines nothing", file=sys.stderr)
        return 2

    found = sorted({name for _, name in symbols(program, defined_only=False) if name in own or NAMES.search(name)})
    if found:
        print(f"The program {program} holds test code ({len(found)} symbols):")
        for name in found:
            print("  " + name)
        return 1
    print(f"no-test-code: {program} holds none of the {len(own)} symbols of the test support")
    return 0


if __name__ == "__main__":
    sys.exit(main())
