#!/usr/bin/env python3
"""layers.py -- checks that the library's files include only their own layer and layers below.

The layers of mirb/, from the bottom up, are the folders named in LAYERS. A file of a layer may
include the files of its own folder, of the folders below it, and the public headers at the top
of mirb/ (mirb.h, mirb_fortran.h); nothing above its layer and no file outside mirb/ but the
system's and OpenSSL's headers. Files of one layer must not include each other in a circle.

Run with the path of mirb/ as argument; exits 1 and names every offending include otherwise.
"""
import os
import re
import sys

# Bottom to top. README.md in this folder says what each layer owns.
LAYERS = ["common", "cipher", "format", "index", "members", "write", "read", "check", "api"]
PUBLIC = {"mirb.h", "mirb_fortran.h"}
SOURCE = re.compile(r"\.(h|cpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def library_files(root):
    """Every source of the library, as a path relative to root."""
    found = []
    for folder, _, names in os.walk(root):
        for name in names:
            if SOURCE.search(name):
                found.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(found)


def includes_of(root, path):
    """The quoted includes of a file, with their line numbers."""
    with open(os.path.join(root, path), encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def layer_of(path):
    """The layer index of a path relative to mirb/, or None for a file at the top of mirb/."""
    parts = path.split(os.sep)
    return LAYERS.index(parts[0]) if len(parts) == 2 and parts[0] in LAYERS else None


def find_circle(graph):
    """One circle of includes among the files of the graph, as a list of files, or None."""
    state = {}

    def visit(node, path):
        state[node] = "open"
        for target in graph.get(node, ()):
            if state.get(target) == "open":
                return path[path.index(target):] + [target]
            if target not in state:
                circle = visit(target, path + [target])
                if circle:
                    return circle
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            circle = visit(node, [node])
            if circle:
                return circle
    return None


def main(root):
    faults = []
    graph = {}
    for path in library_files(root):
        own = layer_of(path)
        if own is None and path not in PUBLIC:
            faults.append(f"{path}: not in a layer folder ({', '.join(LAYERS)})")
            continue
        for number, target in includes_of(root, path):
            if path in PUBLIC:
                continue  # the public headers include each other by their own names
            if not target.startswith("mirb/"):
                faults.append(f"{path}:{number}: includes {target}, a file outside mirb/")
                continue
            name = target[len("mirb/"):]
            graph.setdefault(path, []).append(name)
            if name in PUBLIC:
                continue
            theirs = layer_of(name)
            if theirs is None:
                faults.append(f"{path}:{number}: includes {target}, which is in no layer")
            elif theirs > own:
                faults.append(f"{path}:{number}: includes {target} of the layer "
                              f"{LAYERS[theirs]}, above {LAYERS[own]}")
    circle = find_circle(graph)
    if circle:
        faults.append("include circle: " + " -> ".join(circle))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))))
