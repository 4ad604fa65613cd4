#!/usr/bin/env python3
"""Checks that the folder tree shows the layers: a folder makes at most one library, and
no folder that makes a library holds, at any depth, another folder that makes a target.

A folder "makes" a target when its CMakeLists.txt adds one (add_library,
tessaly_glob_library, add_executable, add_custom_target). Folders named tests/ and
everything inside them are test code and are not checked; the source root holds
everything and is not checked either. A program's folder may keep its main.cpp beside
its libraries' folders: only a library's folder must not hold other targets.

Before reading the real tree, the check runs once on a small made-up tree with a
library nested in a library, and fails if it does not see that.

Usage: check_folders.py <source dir>
"""
import os
import re
import sys
import tempfile

TARGET = re.compile(r"^\s*(add_library|tessaly_glob_library|add_executable|add_custom_target)\s*\(\s*([\w-]+)",
                    re.MULTILINE)
SKIP = {".git", "node_modules", "tests"}


def targets_of(folder):
    path = os.path.join(folder, "CMakeLists.txt")
    if not os.path.isfile(path):
        return []
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"#.*", "", f.read())
    return [(kind, name) for kind, name in TARGET.findall(text)]


def is_library(kind):
    return kind in ("add_library", "tessaly_glob_library")


def nested(source):
    """The (outer folder, outer library, inner folder, inner target) of each nesting."""
    problems = []

    def walk(folder, libraries):
        made = targets_of(folder) if folder != source else []
        libs = [name for kind, name in made if is_library(kind)]
        for name in libs[1:]:
            problems.append((folder, libs[0], folder, name))
        for outer, lib in libraries:
            for _, name in made:
                problems.append((outer, lib, folder, name))
        inner = libraries + [(folder, name) for kind, name in made if is_library(kind)]
        for entry in sorted(os.listdir(folder)):
            path = os.path.join(folder, entry)
            if entry in SKIP or not os.path.isdir(path) or os.path.islink(path):
                continue
            if os.path.isfile(os.path.join(path, "CMakeCache.txt")):
                continue  # a build folder
            walk(path, inner)

    walk(source, [])
    return [(os.path.relpath(a, source), b, os.path.relpath(c, source), d) for a, b, c, d in problems]


def self_test():
    with tempfile.TemporaryDirectory() as root:
        for folder, text in (("lib", "tessaly_glob_library(Outer STATIC LIBS x)\n"),
                             ("lib/inner", "add_library(Inner STATIC a.cpp)\n"),
                             ("lib/tests", "add_executable(OuterTests t.cpp)\n"),
                             ("prog", "add_executable(Prog main.cpp)\n"),
                             ("prog/core", "# add_library(NotReal)\ntessaly_glob_library(Core STATIC)\n"),
                             ("two", "add_library(One STATIC a.cpp)\nadd_library(Two STATIC b.cpp)\n")):
            os.makedirs(os.path.join(root, folder))
            with open(os.path.join(root, folder, "CMakeLists.txt"), "w", encoding="utf-8") as f:
                f.write(text)
        found = nested(root)
        if found != [("lib", "Outer", os.path.join("lib", "inner"), "Inner"), ("two", "One", "two", "Two")]:
            sys.exit(f"check_folders: the check itself is wrong; on its sample tree it found {found}")


def main(argv):
    if len(argv) != 2:
        sys.exit(__doc__)
    self_test()
    problems = nested(os.path.abspath(argv[1]))
    for outer, lib, inner, name in problems:
        where = "beside" if outer == inner else "inside"
        print(f"FOLDERS: {inner} (target {name}) sits {where} {outer}, the folder of {lib}: "
              f"give it a folder of its own (see CONTRIBUTING.md)")
    if problems:
        return 1
    print("folder layering: no target's folder sits inside a library's folder")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
