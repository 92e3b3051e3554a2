#!/usr/bin/env python3
"""Reads a CSV file with Python's csv module and compares its cells with the
cells expected, given as a JSON list of rows. Exits 0 when they agree, else
prints both and exits 1.

    csv_check.py FILE.csv EXPECTED.json
"""
import csv
import json
import sys


def main() -> int:
    path, expected_path = sys.argv[1], sys.argv[2]
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    raw = open(path, "rb").read()
    if raw.startswith(b"\xef\xbb\xbf"):
        print("the file starts with a byte-order mark")
        return 1
    if not raw.endswith(b"\r\n"):
        print("the last line does not end with CR LF")
        return 1
    # newline="" hands line breaks inside quoted fields to the reader as they are.
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f))
    if rows != expected:
        print("read:    ", json.dumps(rows, ensure_ascii=False))
        print("expected:", json.dumps(expected, ensure_ascii=False))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
