"""Texts vesk shows, as the tests of the POSIX and the DOS programs both
expect them."""

PAUSE = "Press Enter to continue."


def entry(name):
    """The 12 characters a file name takes in the listing."""
    base, dot, ext = name.partition(".")
    if not (dot and base):
        return (name + " " * 12)[:12]
    return (base + " " * 8)[:8] + (dot + ext + "  ")[:4]
