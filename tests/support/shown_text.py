"""Texts vesk shows, as the tests of the POSIX and the DOS programs both
expect them."""

import functools
import os
import subprocess

PAUSE = "Press Enter to continue."


@functools.lru_cache(maxsize=None)
def version():
    """The version the built vesk gives for --version, which its banner, the
    manuals and the packages carry too."""
    build = os.environ.get("VESK_BUILD_DIR") or os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "build")
    answer = subprocess.run([os.path.join(build, "vesk"), "--version"], capture_output=True,
                            text=True, timeout=30, check=True).stdout
    return answer.split()[1]


def banner():
    """The line vesk leaves with."""
    return "     vesk %s  -  directory prompt" % version()


def entry(name):
    """The 12 characters a file name takes in the listing."""
    base, dot, ext = name.partition(".")
    if not (dot and base):
        return (name + " " * 12)[:12]
    return (base + " " * 8)[:8] + (dot + ext + "  ")[:4]
