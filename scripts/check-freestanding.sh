#!/usr/bin/env bash
# The logic's objects may call only the platform interface (platform/screen.h,
# platform/dos.h), each other, and the memory helpers a compiler emits on its
# own (memset, memcpy, memmove). Anything else they leave undefined is a
# hosted call that would not link on DOS: listed, and the check fails.
# Usage: check-freestanding.sh SOURCE_DIR LIBRARY_OR_OBJECT...
set -euo pipefail
source_dir=$1
shift

interface=$(sed -n -E \
    's/^[[:space:]]*(\[\[[a-z]+\]\][[:space:]]*)?[A-Za-z_][A-Za-z0-9_]*[[:space:]*&]+([A-Za-z_][A-Za-z0-9_]*)\(.*/\2/p' \
    "$source_dir/platform/screen.h" "$source_dir/platform/dos.h" | sort -u)
if ! grep -qx readKey <<<"$interface" || ! grep -qx findFirst <<<"$interface"; then
    echo "cannot read the platform interface from $source_dir/platform" >&2
    exit 2
fi

defined=$(nm -C --defined-only "$@" | sed -n -E 's/^[0-9a-fA-F]+ [A-Za-z] //p' | sort -u)
undefined=$(nm -C -u "$@" | sed -n -E 's/^[[:space:]]*U //p' | sort -u)

status=0
while IFS= read -r symbol; do
    [ -n "$symbol" ] || continue
    grep -qxF -- "$symbol" <<<"$defined" && continue
    case $symbol in
    memset | memcpy | memmove) continue ;;
    esac
    name=$(sed -n -E 's/^([A-Za-z_][A-Za-z0-9_]*)\(.*/\1/p' <<<"$symbol")
    if [ -n "$name" ] && grep -qxF -- "$name" <<<"$interface"; then
        continue
    fi
    echo "the logic calls outside the platform interface: $symbol"
    status=1
done <<<"$undefined"
exit $status
