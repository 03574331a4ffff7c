#!/usr/bin/env python3
"""The include graph of kesh's stages.

Reads every `#include "folder/file.h"` of the stage folders and reports the
folder graph. Exits 1 when a folder includes a later stage (an arrow back up)
or when the files of one folder include each other in a circle.

  tools/include_graph.py            check; one line per folder and what it uses
  tools/include_graph.py --dot      the folder graph in Graphviz dot
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/([A-Za-z0-9_./]+)"', re.M)


def stages():
    """The stage order, as the build declares it."""
    text = open(os.path.join(ROOT, "CMakeLists.txt")).read()
    match = re.search(r"set\(KESH_STAGES ([^)]*)\)", text)
    return match.group(1).split()


def sources(folder):
    for base, _, names in os.walk(os.path.join(ROOT, folder)):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(base, name)
                yield os.path.relpath(path, ROOT), open(path, errors="replace").read()


def file_cycle(edges):
    """A circle in a graph of files, as a list, or None."""
    state, stack = {}, []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    order = stages()
    rank = {s: i for i, s in enumerate(order)}
    folders, problems = {}, []
    for stage in order:
        uses = folders.setdefault(stage, set())
        files = {}  # module (path without extension) -> modules it includes in its folder
        for path, text in sources(stage):
            module = os.path.splitext(path)[0]
            for folder, header in INCLUDE.findall(text):
                if folder not in rank:
                    continue
                if rank[folder] > rank[stage]:
                    problems.append(f"{path}: includes {folder}/{header}, a later stage")
                if folder != stage:
                    uses.add(folder)
                else:
                    target = os.path.splitext(f"{folder}/{header}")[0]
                    if target != module:
                        files.setdefault(module, set()).add(target)
        cycle = file_cycle(files)
        if cycle:
            problems.append(f"{stage}/: a circle of includes: {' -> '.join(cycle)}")
    if "--dot" in sys.argv[1:]:
        print("digraph stages {\n  rankdir=BT;")
        for stage in order:
            for used in sorted(folders[stage], key=rank.get):
                print(f'  "{stage}" -> "{used}";')
        print("}")
    else:
        for stage in order:
            used = " ".join(sorted(folders[stage], key=rank.get)) or "-"
            print(f"{stage}: {used}")
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
