# Sourced by run.sh and test.sh: ensure_packages CHECK:PACKAGE ...,
# ensure_dos_toolchain.
# A check is a command name, or a path that must exist.
ensure_packages() {
    local need=() item check package
    for item in "$@"; do
        check=${item%%:*}
        package=${item#*:}
        if [ "${check#/}" != "$check" ]; then
            [ -e "$check" ] || need+=("$package")
        else
            command -v "$check" >/dev/null 2>&1 || need+=("$package")
        fi
    done
    [ ${#need[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -q
        apt-get install -y -q "${need[@]}"
    else
        echo "vesk needs these packages: ${need[*]}" >&2
        echo "install them with: sudo apt-get install ${need[*]}" >&2
        exit 1
    fi
}

# The DOS programs need g++'s 32-bit support, which it has on x86 alone;
# the compiler names its own multiarch directory.
ensure_dos_toolchain() {
    local multiarch
    multiarch=$(g++ -print-multiarch 2>/dev/null || true)
    case "$multiarch" in
    x86_64-*) ensure_packages "/usr/include/$multiarch/gnu/stubs-32.h:g++-multilib" ;;
    esac
}

# The Windows programs need mingw-w64 and 64-bit wine, on x86-64 alone; never
# wine32 or the i386 architecture, which upgrade dozens of system packages.
# False where they are missing and cannot be installed.
ensure_windows_toolchain() {
    [ "$(uname -m)" = x86_64 ] || return 1
    local needed=(x86_64-w64-mingw32-g++:g++-mingw-w64-x86-64 wine:wine
        /usr/lib/wine/wine64:wine64 wineserver:wine Xvfb:xvfb)
    if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
        local item check
        for item in "${needed[@]}"; do
            check=${item%%:*}
            if [ "${check#/}" != "$check" ]; then
                [ -e "$check" ] || return 1
            else
                command -v "$check" >/dev/null 2>&1 || return 1
            fi
        done
        return 0
    fi
    ensure_packages "${needed[@]}"
}
