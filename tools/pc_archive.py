"""What the DOS and Windows packages share: text as a PC shows it, and a zip
whose bytes depend only on its entries and SOURCE_DATE_EPOCH."""

import os
import time
import zipfile


def pc_text(data, where="text"):
    """LF line ends as CRLF; every line within 80 columns of plain ASCII."""
    text = data.decode("ascii").replace("\r\n", "\n")
    for number, line in enumerate(text.split("\n"), 1):
        if len(line) > 80 or any(not (" " <= c <= "~") for c in line):
            raise SystemExit("%s line %d: over 80 columns or not plain ASCII: %r"
                             % (where, number, line))
    return text.replace("\n", "\r\n").encode("ascii")


def zip_date(epoch):
    return time.gmtime(max(int(epoch), 315532800))  # zip times start in 1980


def write_zip(output, entries, epoch):
    """The (name, bytes) entries in their order, as a PC would have made
    them (no Unix modes, the archive bit set), written whole or not at all."""
    stamp = zip_date(epoch)[:6]
    partial = output + ".part"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0
            info.external_attr = 0x20
            z.writestr(info, data)
    os.replace(partial, output)
