#!/usr/bin/env python3
"""Writes the Windows package of vesk: a zip to unpack into a folder on
PATH, with the default rules in a folder of their own below it (a vesk.com
on PATH would be started in place of vesk.exe), text in CRLF line ends.

    windows_package.py OUTPUT.zip BUILD_DIR SOURCE_DIR SOURCE_DATE_EPOCH

The same inputs give the same bytes: the entries are in a fixed order, with
the time SOURCE_DATE_EPOCH names and fixed attributes."""

import os
import sys
import time
import zipfile


def windows_text(data, where):
    """LF line ends as CRLF, every line within 80 columns of plain ASCII."""
    text = data.decode("ascii").replace("\r\n", "\n")
    for number, line in enumerate(text.split("\n"), 1):
        if len(line) > 80 or any(not (" " <= c <= "~") for c in line):
            raise SystemExit("%s line %d: over 80 columns or not plain ASCII: %r"
                             % (where, number, line))
    return text.replace("\n", "\r\n").encode("ascii")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    output, build, source, epoch = sys.argv[1:5]
    date = time.gmtime(max(int(epoch), 315532800))  # zip times start in 1980
    entries = (
        ("vesk.exe", read(os.path.join(build, "vesk.exe"))),
        ("vesk-mod.exe", read(os.path.join(build, "vesk-mod.exe"))),
        ("README.txt", windows_text(read(os.path.join(source, "docs/windows/README.TXT")),
                                    "README.TXT")),
        ("LICENSE.txt", windows_text(read(os.path.join(source, "LICENSE")), "LICENSE")),
        ("default/vesk.com", read(os.path.join(build, "default", "vesk.com"))),
    )
    partial = output + ".part"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=date[:6])
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0  # made on Windows: no Unix modes
            info.external_attr = 0x20  # the archive bit, as Windows sets it
            z.writestr(info, data)
    os.replace(partial, output)


if __name__ == "__main__":
    main()
