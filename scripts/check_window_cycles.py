#!/usr/bin/env python3
"""Windows do not reach each other in circles.

Builds the graph of the window sources (every .h and .cpp in a folder named
gui) and fails on any circle in it. A unit is a pair X.h / X.cpp, with the
sources that hold more of class TX's members (a .cpp without a header of its
own joins the unit of the class whose members it defines, else of its first
include); it reaches unit Y when one of its files

  - includes "Y.h" (resolved in the including file's own folder first, then
    by name among all window folders), or
  - names a program-wide instance that a window header declares
    (`extern TYForm* YForm;`, `extern QPointer<TYForm> YForm;`): that is the
    same dependency, only without the include, so it leads to the unit of the
    instance's class.

Usage: check_window_cycles.py [source folder]; prints each circle, exits 1 on any.
"""

import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
EXTERN = re.compile(r'^\s*extern\s+(?:QPointer<\s*(\w+)\s*>|(\w+)\s*\*)\s*(\w+)\s*;', re.M)
MEMBER = re.compile(r'\b(\w+)::~?\w+\s*\(')
CLASS = re.compile(r'^\s*class\s+(\w+)\s*(?::[^;{]*)?\{', re.M)
COMMENT_OR_STRING = re.compile(
    r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)


def window_files(root):
    found = []
    for folder, dirs, files in os.walk(root):
        # Build trees and hidden folders hold no sources of ours.
        dirs[:] = sorted(d for d in dirs if not d.startswith('.')
                         and not os.path.exists(os.path.join(folder, d, 'CMakeCache.txt')))
        if os.path.basename(folder) != 'gui':
            continue
        for name in sorted(files):
            if name.endswith(('.h', '.cpp')):
                found.append(os.path.relpath(os.path.join(folder, name), root))
    return found


def unit_of(path):
    return os.path.splitext(path)[0]


class ClassHome:
    """The unit of a class; where two folders define one name, the one beside
    the file that asks."""

    def __init__(self, class_units):
        self.class_units = class_units

    def __contains__(self, name):
        return name in self.class_units

    def near(self, name, path):
        homes = self.class_units.get(name, [])
        for home in homes:
            if os.path.dirname(home) == os.path.dirname(path):
                return home
        return homes[0] if homes else None


def join_units(files, texts, code, class_unit):
    """The unit of each file: its own name, or for a .cpp without a header the
    unit of the class it defines members of (else of its first include)."""
    names = set(files)
    units = {}
    for f in files:
        own = unit_of(f)
        if f.endswith('.h') or own + '.h' in names:
            units[f] = own
            continue
        counts = {}
        for cls in MEMBER.findall(code[f]):
            if cls in class_unit:
                counts[cls] = counts.get(cls, 0) + 1
        if counts:
            units[f] = class_unit.near(max(sorted(counts), key=lambda c: counts[c]), f)
            continue
        first = INCLUDE.search(texts[f])
        header = first and os.path.normpath(os.path.join(os.path.dirname(f), first.group(1)))
        units[f] = unit_of(header) if header in names else own
    return units


def read(root, path):
    with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
        return f.read()


def build_graph(root):
    files = window_files(root)
    headers_by_name = {}
    for f in files:
        if f.endswith('.h'):
            headers_by_name.setdefault(os.path.basename(f), []).append(f)

    texts = {f: read(root, f) for f in files}
    code = {f: COMMENT_OR_STRING.sub(' ', t) for f, t in texts.items()}

    class_units = {}  # class name -> units whose header defines it
    for f in files:
        if f.endswith('.h'):
            for name in CLASS.findall(code[f]):
                class_units.setdefault(name, []).append(unit_of(f))
    class_unit = ClassHome(class_units)
    instances = {}  # instance name -> unit of its class
    for f in files:
        if f.endswith('.h'):
            for pointer_class, plain_class, name in EXTERN.findall(code[f]):
                home = class_unit.near(pointer_class or plain_class, f)
                if home:
                    instances[name] = home
    unit = join_units(files, texts, code, class_unit)
    units = sorted(set(unit.values()))

    edges = {u: {} for u in units}  # unit -> {reached unit: why}

    def reach(src, dst, why):
        if dst != src:
            edges[src].setdefault(dst, why)

    for f in files:
        src = unit[f]
        for include in INCLUDE.findall(texts[f]):
            name = os.path.basename(include)
            local = os.path.normpath(os.path.join(os.path.dirname(f), include))
            if local in texts:
                targets = [local]
            else:
                targets = headers_by_name.get(name, [])
            for t in targets:
                reach(src, unit[t], '%s includes "%s"' % (f, include))
        words = set(re.findall(r'\b\w+\b', code[f]))
        for name, dst in instances.items():
            if name in words:
                reach(src, dst, '%s uses the instance %s' % (f, name))
    return units, edges


def circles(units, edges):
    """Strongly connected components of more than one unit (Tarjan)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == v:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for v in units:
        if v not in index:
            visit(v)
    return found


def one_circle(component, edges):
    """A shortest way round from the component's first unit back to itself."""
    members = set(component)
    start = component[0]
    previous = {start: None}
    queue = [start]
    while queue:
        v = queue.pop(0)
        for w in sorted(edges[v]):
            if w not in members:
                continue
            if w == start:
                path = [v]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                path.reverse()
                return path + [start]
            if w not in previous:
                previous[w] = v
                queue.append(w)
    return component


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    units, edges = build_graph(root)
    if not units:
        print('check_window_cycles: no window sources found')
        return 2
    breaches = 0
    for component in circles(units, edges):
        path = one_circle(component, edges)
        print('circle: %s' % (' -> '.join(os.path.basename(u) for u in path)))
        for a, b in zip(path, path[1:]):
            print('    %s' % edges[a][b])
        if len(component) > len(path) - 1:
            print('    (with %s)' % ', '.join(os.path.basename(u) for u in component if u not in path))
        breaches += 1
    if breaches == 0:
        print('check_window_cycles: no circle among %d window units' % len(units))
    return 1 if breaches else 0


if __name__ == '__main__':
    sys.exit(main())
