#!/usr/bin/env python3
"""Fails when the run command's targets alone would leave out a file of the
program folder: every file the whole build puts into bin/ (programs, seed
files, sounds, rate list) must be reached from the targets scripts/run.sh
builds. Reads the Ninja build graph only, so it costs no build.

Usage: check_run_targets.py <ninja> <source dir> <build dir>
"""
import re
import subprocess
import sys


def run_targets(source_dir):
    with open(f"{source_dir}/scripts/run.sh", encoding="utf-8") as f:
        text = f.read()
    m = re.search(r"cmake --build \S+ --target ([^\n]+)", text)
    if not m:
        sys.exit("scripts/run.sh: no 'cmake --build ... --target' line")
    return m.group(1).split()


def ninja(ninja_exe, build_dir, *args):
    return subprocess.run([ninja_exe, "-C", build_dir, *args], check=True, capture_output=True,
                          text=True).stdout


def in_bin(path, build_dir):
    path = path.removeprefix(build_dir.rstrip("/") + "/")
    return path if path.startswith("bin/") else None


def main():
    ninja_exe, source_dir, build_dir = sys.argv[1:4]
    targets = run_targets(source_dir)

    whole = set()
    for line in ninja(ninja_exe, build_dir, "-t", "targets", "all").splitlines():
        p = in_bin(line.split(": ")[0], build_dir)
        if p:
            whole.add(p)
    reached = set()
    for label in re.findall(r'label="([^"]*)"', ninja(ninja_exe, build_dir, "-t", "graph", *targets)):
        p = in_bin(label, build_dir)
        if p:
            reached.add(p)

    if "bin/Kaprol3" not in whole:
        sys.exit(f"{build_dir}: the build graph names no bin/Kaprol3")
    missing = sorted(whole - reached)
    print(f"run.sh builds {' '.join(targets)}: {len(reached)} of {len(whole)} files of bin/")
    if missing:
        print("missing from the run command's build: " + ", ".join(missing))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
