#!/usr/bin/env python3
"""Checks that state a program must hold once is built into one shared library only.

A static library linked into several shared libraries puts a copy of each object they
use into each of them: a program that loads them holds the object several times (its
statics, its type information), which a sanitizer build reports as a violation of the
one-definition rule at start. Each symbol named must be defined in the dynamic symbol
table of exactly one of the shared libraries in the folder given.

Usage: check_once.py <folder of the built shared libraries> <mangled symbol>...
"""
import glob
import os
import subprocess
import sys


def defined(lib):
    out = subprocess.run(["nm", "-D", "--defined-only", lib], check=True, capture_output=True, text=True).stdout
    return {parts[2] for parts in (line.split() for line in out.splitlines()) if len(parts) == 3}


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    libs = sorted(glob.glob(os.path.join(sys.argv[1], "*.so")))
    if not libs:
        sys.exit(f"no shared libraries in {sys.argv[1]}")
    symbols = {lib: defined(lib) for lib in libs}
    failed = False
    for name in sys.argv[2:]:
        holders = [os.path.basename(lib) for lib in libs if name in symbols[lib]]
        if len(holders) != 1:
            failed = True
            print(f"{name}: defined in {len(holders)} libraries: {' '.join(holders) or '(none)'}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
