#!/usr/bin/env python3
"""Checks that the folders under src/ include each other one way only.

Prints the folder-to-folder edges (who includes whom, with one example
each) and exits 1 when the folders' include graph has a cycle, naming it.
Usage: tools/include_graph.py [SRC_DIR]   (default: src next to tools/)
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"', re.M)


def folder_edges(src):
    edges = {}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".inc"):
            continue
        here = path.relative_to(src).parts[0]
        for there in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            if there != here and (src / there).is_dir():
                edges.setdefault(here, {}).setdefault(there, path.relative_to(src))
    return edges


def find_cycle(edges):
    state = {}  # folder -> 1 on the current path, 2 done
    path = []

    def visit(node):
        state[node] = 1
        path.append(node)
        for nxt in sorted(edges.get(node, {})):
            if state.get(nxt) == 1:
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        path.pop()
        state[node] = 2
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    src = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "src"
    edges = folder_edges(src)
    for here in sorted(edges):
        for there, example in sorted(edges[here].items()):
            print(f"{here} -> {there}  (e.g. {example})")
    cycle = find_cycle(edges)
    if cycle:
        print("cycle: " + " -> ".join(cycle), file=sys.stderr)
        return 1
    print("no cycle between folders")
    return 0


if __name__ == "__main__":
    sys.exit(main())
