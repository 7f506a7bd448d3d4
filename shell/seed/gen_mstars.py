#!/usr/bin/env python3
"""Writes the star file Mstars.dat from stars/navstars.csv.

Usage: python3 gen_mstars.py [stars/navstars.csv] [Mstars.dat]  (paths beside this script by default)

Each row becomes one 73-byte record of length-prefixed fields (Name 15, RA 12,
Dec 12, PrpA 8, PrpD 8, SAO 6, Vmag 5 characters), each text exactly as it
stands in the CSV, padded with zero bytes. A text too long for its field or
not ASCII is refused rather than cut. One empty record follows the stars: the
star list shows the record count less one.
"""
import csv
import os
import sys

FIELDS = [("name", 15), ("ra_j2000", 12), ("dec_j2000", 12), ("pm_ra", 8), ("pm_dec", 8),
          ("sao", 6), ("vmag", 5)]
RECORD = sum(cap + 1 for _, cap in FIELDS)  # 73


def field(text, capacity, where):
    try:
        data = text.encode("ascii")
    except UnicodeEncodeError:
        sys.exit(f"{where}: {text!r} is not ASCII")
    if len(data) > capacity:
        sys.exit(f"{where}: {text!r} is longer than {capacity} characters")
    return bytes([len(data)]) + data + bytes(capacity - len(data))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    source = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "stars", "navstars.csv")
    target = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "Mstars.dat")
    out = bytearray()
    with open(source, newline="", encoding="utf-8") as f:
        for n, row in enumerate(csv.DictReader(f), start=2):
            for name, cap in FIELDS:
                out += field(row[name], cap, f"line {n}, {name}")
    out += bytes(RECORD)
    with open(target, "wb") as f:
        f.write(out)
    print(f"wrote {len(out) // RECORD} records, {len(out)} bytes")


if __name__ == "__main__":
    main()
