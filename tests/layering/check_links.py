#!/usr/bin/env python3
"""Checks the link graph of the build against the allowed graph in allowed_links.txt.

Configures the source tree once more in a scratch folder with `cmake --graphviz`,
reads every direct link between the project's own targets and fails when
  - a target links one that its entry (or what that entry may link, further down)
    does not allow: an upward or sideways link;
  - a target is missing from the data file (a new target: add its entry);
  - the allowed graph itself has a cycle.
Test programs, benchmarks and fuzz targets are not checked (see "ignore" lines).

Usage: check_links.py <source dir> <scratch dir> [--dot <file>]
  --dot reads an existing graphviz file instead of configuring.
"""
import fnmatch
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "allowed_links.txt")


def read_allowed(path):
    allowed, ignore = {}, []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            if ":" not in line:
                sys.exit(f"{path}:{number}: expected 'Target: Link Link ...' or 'ignore: pattern ...'")
            name, links = line.split(":", 1)
            name = name.strip()
            if name == "ignore":
                ignore += links.split()
            elif name in allowed:
                sys.exit(f"{path}:{number}: {name} is listed twice")
            else:
                allowed[name] = set(links.split())
    return allowed, ignore


def find_cycle(allowed):
    state = {}

    def visit(node, trail):
        state[node] = 1
        for nxt in sorted(allowed.get(node, ())):
            if state.get(nxt) == 1:
                return trail + [node, nxt]
            if nxt not in state:
                found = visit(nxt, trail + [node])
                if found:
                    return found
        state[node] = 2
        return None

    for node in sorted(allowed):
        if node not in state:
            found = visit(node, [])
            if found:
                return found[found.index(found[-1]):]
    return None


def closure(allowed):
    below = {}

    def reach(node):
        if node not in below:
            below[node] = set()
            for nxt in allowed.get(node, ()):
                below[node] |= {nxt} | reach(nxt)
        return below[node]

    for node in allowed:
        reach(node)
    return below


def read_dot(path):
    labels, edges = {}, []
    node = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"')
    edge = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"')
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = node.match(line)
            if m:
                labels[m.group(1)] = m.group(2)
                continue
            m = edge.match(line)
            if m:
                edges.append((m.group(1), m.group(2)))
    return set(labels.values()), {(labels[a], labels[b]) for a, b in edges if a != b}


def configure(source, scratch):
    os.makedirs(scratch, exist_ok=True)
    with open(os.path.join(scratch, "CMakeGraphVizOptions.cmake"), "w", encoding="utf-8") as f:
        f.write("set(GRAPHVIZ_EXTERNAL_LIBS FALSE)\n"
                "set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\n"
                "set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
    dot = os.path.join(scratch, "links.dot")
    run = subprocess.run(["cmake", "-S", source, "-B", scratch, "-G", "Ninja", "-DTESSALY_BUILD_TESTS=ON",
                          "-DTESSALY_BUILD_BENCH=ON", f"--graphviz={dot}"],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        print(run.stdout)
        sys.exit("check_links: configuring the source tree for its link graph failed")
    return dot


def main(argv):
    args = [a for a in argv[1:] if a != "--dot"]
    if "--dot" in argv:
        dot = argv[argv.index("--dot") + 1]
        args.remove(dot)
    elif len(args) == 2:
        dot = configure(args[0], args[1])
    else:
        sys.exit(__doc__)
    allowed, ignore = read_allowed(DATA)
    problems = []
    cycle = find_cycle(allowed)
    if cycle:
        problems.append("the allowed graph has a cycle: " + " -> ".join(cycle))
    below = closure(allowed)
    targets, links = read_dot(dot)
    checked = {t for t in targets if not any(fnmatch.fnmatchcase(t, p) for p in ignore)}
    for t in sorted(checked - set(allowed)):
        problems.append(f"new target {t}: add a line '{t}: <the targets it may link>' to "
                        f"{os.path.relpath(DATA)} (links only downward, as CONTRIBUTING.md says)")
    for a, b in sorted(links):
        if a in checked and a in allowed and b not in below[a]:
            problems.append(f"{a} links {b}: an upward or sideways link the layering does not allow "
                            f"(allowed for {a}: {' '.join(sorted(allowed[a])) or 'nothing'})")
    for p in problems:
        print("LAYERING: " + p)
    if problems:
        return 1
    print(f"link layering: {len(checked)} targets, {len(links)} links, all downward")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
