#!/usr/bin/env python3
"""What a run of the test command left behind, and what it skipped.

  test-run.py left NAME FOLDER
      Names what a pass of the tests left in the temporary folder (TMPDIR)
      it had of its own; fails when anything is there.
  test-run.py x-servers REGISTER
      Judges the X servers the tests ran, as they noted them in REGISTER
      ("<display> <process>" a line; tests/XServerFiles.h), and no other
      server of the machine: a lock in /tmp that still names the server's
      process, or a socket of its display nobody answers on while no other
      server's lock claims it, was left by the tests. Names each and
      removes it; fails when there was any.
  test-run.py skipped REPORT...
      Lists each case that skipped, with why, from the reports the test
      program wrote (tests/SkippedCases.h), a report a pass; or says that
      none was skipped. Never fails.
"""
import json
import os
import socket
import stat
import sys

X_FOLDER = "/tmp"


def left(name, folder):
    found = []
    for root, dirs, files in os.walk(folder, onerror=lambda error: found.append(f"{error.filename}: {error.strerror}")):
        for entry in sorted(dirs + files):
            found.append(os.path.relpath(os.path.join(root, entry), folder))
    if not found:
        return 0
    shown = found[:40]
    print(f"\n{name} left {len(found)} entries in its temporary folder {folder}:", file=sys.stderr)
    for entry in shown:
        print(f"  {entry}", file=sys.stderr)
    if len(found) > len(shown):
        print(f"  ... and {len(found) - len(shown)} more", file=sys.stderr)
    return 1


def lock_holder(display):
    try:
        with open(f"{X_FOLDER}/.X{display}-lock", "rb") as f:
            return int(f.read(64).strip())
    except (OSError, ValueError):
        return None


def answers(path):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect(path)
        return True
    except ConnectionRefusedError:
        return False
    except OSError:
        return True  # cannot be asked: not judged
    finally:
        s.close()


def x_servers(register):
    try:
        with open(register) as f:
            lines = f.read().split("\n")
    except FileNotFoundError:
        return 0
    servers = set()
    for line in lines:
        words = line.split()
        if len(words) == 2 and words[0].isdigit() and words[1].isdigit():
            servers.add((int(words[0]), int(words[1])))
    failed = 0
    for display, pid in sorted(servers):
        holder = lock_holder(display)
        lock = f"{X_FOLDER}/.X{display}-lock"
        sock = f"{X_FOLDER}/.X11-unix/X{display}"
        leftovers = []
        if holder is not None and holder != pid:
            continue  # the display is another server's now
        try:
            if stat.S_ISSOCK(os.lstat(sock).st_mode) and not answers(sock):
                leftovers.append(sock)
        except FileNotFoundError:
            pass
        if holder == pid:
            try:
                with open(f"/proc/{pid}/comm") as f:
                    running = f.read().strip() == "Xvfb"
            except OSError:
                running = False
            if running:
                print(f"\nThe X server of display :{display} (process {pid}) that a test started still runs.",
                      file=sys.stderr)
                failed = 1
                continue
            leftovers.append(lock)
        if leftovers:
            failed = 1
            print(f"\nA test left the files of its X server of display :{display} (process {pid}, gone):",
                  file=sys.stderr)
            for path in leftovers:
                try:
                    os.unlink(path)
                    print(f"  {path} (removed now)", file=sys.stderr)
                except OSError as error:
                    print(f"  {path} (not removed: {error.strerror})", file=sys.stderr)
    return failed


def skipped(reports):
    cases = {}
    order = []
    for report in reports:
        name, _, path = report.partition("=")
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
        except FileNotFoundError:
            continue
        for line in lines:
            try:
                record = json.loads(line)
            except ValueError:
                continue
            key = (record.get("case", "?"), record.get("why", ""))
            if key not in cases:
                cases[key] = []
                order.append(key)
            if name not in cases[key]:
                cases[key].append(name)
    if not order:
        print("\nNo test case was skipped.")
        return 0
    print(f"\nSkipped test cases, and why ({len(order)}):")
    for key in order:
        case, why = key
        print(f"  {case} ({', '.join(cases[key])}):")
        for line in (why.strip() or "(no reason given)").splitlines():
            print(f"      {line}")
    return 0


def main(argv):
    if len(argv) == 4 and argv[1] == "left":
        return left(argv[2], argv[3])
    if len(argv) == 3 and argv[1] == "x-servers":
        return x_servers(argv[2])
    if len(argv) >= 2 and argv[1] == "skipped":
        return skipped(argv[2:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
