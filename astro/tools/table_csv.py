"""Reading of the coefficient CSV files, shared by the table generators."""
import csv

# The planets in the order of the tables (the Earth has no rows).
PLANETS = ["Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune"]


def read_rows(path):
    """The rows of a CSV file as dicts by its header; "#" lines and empty lines are skipped."""
    with open(path, newline="", encoding="utf-8") as f:
        lines = [ln for ln in f if not ln.startswith("#") and ln.strip()]
    return list(csv.DictReader(lines))


def num(s):
    """A C++ double literal that keeps the text as written in the source table."""
    s = s.strip()
    float(s)
    return s if any(c in s for c in ".eE") else s + ".0"
