#!/usr/bin/env python3
"""Writes the static site that runs the DOS vesk.com in the browser.

    web_site.py OUTPUT_DIR SOURCE_DIR BUILD_DIR NODE_MODULES SOURCE_DATE_EPOCH

OUTPUT_DIR gets the page (web/site), the emulator's files with its licence
and where its source is, and the C: drive: the two DOS programs from
BUILD_DIR, the samples of web/drive, the DOS README and a zip of two
samples, with drive/files.json naming them. What was there before is
replaced whole, so nothing stale is served."""

import json
import os
import shutil
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pc_archive import pc_text  # noqa: E402

# The emulator's files the page loads: the DOSBox build and its loaders,
# not the DOSBox-X builds, the zip library or the symbol files.
EMULATOR_FILES = ("emulators.js", "wdosbox.js", "wdosbox.wasm")
ZIPPED_SAMPLES = ("HELLO.BAS", "SORT.PAS")


def copy(source, target):
    shutil.copyfile(source, target)
    os.chmod(target, 0o644)


def emulator_source(package, version):
    repository = package.get("repository", {})
    url = repository.get("url", "") if isinstance(repository, dict) else repository
    url = url.removeprefix("git+").removesuffix(".git")
    return (f"The emulator is the npm package emulators {version} ({package['license']}),\n"
            f"DOSBox compiled to WebAssembly, served here unchanged:\n"
            f"  {', '.join(EMULATOR_FILES)}\n"
            f"Its licence is LICENSE beside this file. Its source, and how these\n"
            f"files are built from it:\n"
            f"  {url} (release {version})\n"
            f"The package these files are taken from:\n"
            f"  https://registry.npmjs.org/emulators/-/emulators-{version}.tgz\n")


def samples_zip(path, drive, epoch):
    stamp = time.gmtime(max(epoch, 315532800))[:6]  # zip times start in 1980
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name in ZIPPED_SAMPLES:
            info = zipfile.ZipInfo(name, stamp)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(os.path.join(drive, name), "rb") as f:
                archive.writestr(info, f.read())


def main(argv):
    if len(argv) != 6:
        sys.exit(__doc__)
    output, source, build, node_modules, epoch = argv[1:]
    epoch = int(epoch)
    emulator = os.path.join(node_modules, "emulators")
    with open(os.path.join(emulator, "package.json")) as f:
        package = json.load(f)

    staging = output + ".new"
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(os.path.join(staging, "emulators"))
    os.makedirs(os.path.join(staging, "drive"))

    site = os.path.join(source, "web", "site")
    for name in sorted(os.listdir(site)):
        copy(os.path.join(site, name), os.path.join(staging, name))

    for name in EMULATOR_FILES:
        copy(os.path.join(emulator, "dist", name), os.path.join(staging, "emulators", name))
    copy(os.path.join(emulator, "LICENSE"), os.path.join(staging, "emulators", "LICENSE"))
    with open(os.path.join(staging, "emulators", "SOURCE.txt"), "w") as f:
        f.write(emulator_source(package, package["version"]))

    drive = os.path.join(staging, "drive")
    samples = os.path.join(source, "web", "drive")
    copy(os.path.join(build, "vesk.com"), os.path.join(drive, "VESK.COM"))
    copy(os.path.join(build, "vesk-mod.com"), os.path.join(drive, "VESK-MOD.COM"))
    for name in sorted(os.listdir(samples)):
        copy(os.path.join(samples, name), os.path.join(drive, name))
    with open(os.path.join(source, "docs", "dos", "README.TXT"), "rb") as f:
        readme = pc_text(f.read())
    with open(os.path.join(drive, "README.TXT"), "wb") as f:
        f.write(readme)
    samples_zip(os.path.join(drive, "SAMPLES.ZIP"), samples, epoch)
    names = sorted(n for n in os.listdir(drive) if n != "files.json")
    with open(os.path.join(drive, "files.json"), "w") as f:
        json.dump(names, f)
        f.write("\n")

    for directory, _, files in os.walk(staging):
        for name in files:
            os.utime(os.path.join(directory, name), (epoch, epoch))
    shutil.rmtree(output, ignore_errors=True)
    os.rename(staging, output)


if __name__ == "__main__":
    main(sys.argv)
