#!/usr/bin/env python3
"""Writes the DOS package of vesk: a zip in the layout DOS package managers
take, every name 8.3 and upper case, text in DOS line ends.

    dos_package.py OUTPUT.zip BUILD_DIR SOURCE_DIR VERSION SOURCE_DATE_EPOCH

The same inputs give the same bytes: the entries are in a fixed order, with
the time SOURCE_DATE_EPOCH names and fixed attributes."""

import os
import sys
import textwrap
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pc_archive import pc_text, write_zip, zip_date  # noqa: E402


def lsm(version, date):
    fields = (
        ("Title", "vesk"),
        ("Version", version),
        ("Entered-date", time.strftime("%Y-%m-%d", date)),
        ("Description", "Directory prompt: the files of the current directory in six sorted "
                        "columns, each in the colour of its type, below them the prompt and a "
                        "command line with a recall list. VESK-MOD changes the colours."),
        ("Keywords", "directory, prompt, file list, colour, shell"),
        ("Author", "vesk developers"),
        ("Maintained-by", "vesk developers"),
        ("Platforms", "DOS 2 or later, 386 or better, 80-column text screen"),
        ("Copying-policy", "MIT"),
    )
    # A long value goes on in lines that begin with blanks.
    lines = ["Begin3"]
    for name, value in fields:
        lines += textwrap.wrap("%s: %s" % (name, value), 78, subsequent_indent=" " * 16)
    lines.append("End")
    return pc_text(("\n".join(lines) + "\n").encode("ascii"))


def main():
    output, build, source, version, epoch = sys.argv[1:6]
    date = zip_date(epoch)
    with open(os.path.join(source, "docs/dos/README.TXT"), "rb") as f:
        readme = pc_text(f.read())
    with open(os.path.join(source, "LICENSE"), "rb") as f:
        licence = pc_text(f.read())
    with open(os.path.join(build, "vesk.com"), "rb") as f:
        lister = f.read()
    with open(os.path.join(build, "vesk-mod.com"), "rb") as f:
        modifier = f.read()
    entries = (
        ("APPINFO/VESK.LSM", lsm(version, date)),
        ("BIN/VESK.COM", lister),
        ("BIN/VESK-MOD.COM", modifier),
        ("DOC/VESK/LICENSE.TXT", licence),
        ("DOC/VESK/README.TXT", readme),
    )
    write_zip(output, entries, epoch)


if __name__ == "__main__":
    main()
