#!/usr/bin/env python3
"""Writes the Windows package of vesk: a zip to unpack into a folder on
PATH, with the default rules in a folder of their own below it (a vesk.com
on PATH would be started in place of vesk.exe), text in CRLF line ends.

    windows_package.py OUTPUT.zip BUILD_DIR SOURCE_DIR SOURCE_DATE_EPOCH

The same inputs give the same bytes: the entries are in a fixed order, with
the time SOURCE_DATE_EPOCH names and fixed attributes."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pc_archive import pc_text, write_zip  # noqa: E402


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    output, build, source, epoch = sys.argv[1:5]
    entries = (
        ("vesk.exe", read(os.path.join(build, "vesk.exe"))),
        ("vesk-mod.exe", read(os.path.join(build, "vesk-mod.exe"))),
        ("README.txt", pc_text(read(os.path.join(source, "docs/windows/README.TXT")),
                               "README.TXT")),
        ("LICENSE.txt", pc_text(read(os.path.join(source, "LICENSE")), "LICENSE")),
        ("default/vesk.com", read(os.path.join(build, "default", "vesk.com"))),
    )
    write_zip(output, entries, epoch)


if __name__ == "__main__":
    main()
