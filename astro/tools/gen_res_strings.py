#!/usr/bin/env python3
"""Turns the message table (markdown rows "| 65120 | "text" | users |") into astro/ResStrings.cpp.

Usage: gen_res_strings.py <markdown file> > astro/ResStrings.cpp
The output is committed; the build never runs this script.
"""
import re
import sys

ROW = re.compile(r'^\| (\d{5}) \| "(.*)" \| [^|]* \|$')


def esc(text):
    return text.replace("\\", "\\\\").replace('"', '\\"')


def main():
    rows = []
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            m = ROW.match(line.rstrip("\n"))
            if m and 65120 <= int(m.group(1)) <= 65231:
                rows.append((int(m.group(1)), m.group(2)))
    rows.sort()
    assert len(rows) == 106, len(rows)
    assert len({i for i, _ in rows}) == 106
    body = "\n".join('    {%d, "%s"},' % (i, esc(t)) for i, t in rows)
    print(TEMPLATE % body)


TEMPLATE = '''// Generated from the message table; edit the table, not this list.
#include "ResStrings.h"

#include <algorithm>
#include <iterator>

namespace astro {

namespace {

struct Entry {
  int id;
  const char* text;
};

// Sorted by identifier. UTF-8 texts.
constexpr Entry kTable[] = {
%s
};

}  // namespace

std::string ResStr(int id) {
  auto it = std::lower_bound(std::begin(kTable), std::end(kTable), id,
                             [](const Entry& e, int v) { return e.id < v; });
  if (it == std::end(kTable) || it->id != id) return {};
  return it->text;
}

int ResStrCount() { return static_cast<int>(std::size(kTable)); }

}  // namespace astro'''

if __name__ == "__main__":
    main()
