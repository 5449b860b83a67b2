# Sourced by run.sh and test.sh: ensure_packages CHECK:PACKAGE ...,
# ensure_dos_toolchain, one_line_step COMMAND ...
# A check is a command name, or a path that must exist.
# With install_step=one_line_step (run.sh), the installs show as one
# updating line, as the build does; otherwise their whole output.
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
        # Another apt at work (an upgrade, a second run) is waited for.
        ${install_step:-} apt-get -o DPkg::Lock::Timeout=600 update -q
        ${install_step:-} apt-get -o DPkg::Lock::Timeout=600 install -y -q "${need[@]}"
    else
        echo "vesk needs these packages: ${need[*]}" >&2
        echo "install them as root with: apt-get install ${need[*]}" >&2
        exit 1
    fi
}

# Runs a command with each line of its output over the one before, cut to
# the terminal's width, and the line cleared at the end; the whole output
# only when it fails (then the script stops with its status). Not on a
# terminal, nothing is shown unless it fails.
one_line_step() {
    local status=0 width line log
    log=$(mktemp "${TMPDIR:-/tmp}/vesk-step-XXXXXX")
    # shellcheck disable=SC2064 # the name as it is now
    trap "rm -f '$log'" EXIT
    width=$(tput cols 2>/dev/null || echo 80)
    if [ -t 2 ]; then
        "$@" 2>&1 | tee "$log" | while IFS= read -r line; do
            printf '\r\033[K%s' "${line:0:$((width - 1))}" >&2
        done || status=$?
        printf '\r\033[K' >&2
    else
        "$@" >"$log" 2>&1 || status=$?
    fi
    if [ "$status" -ne 0 ]; then
        cat "$log" >&2
        exit "$status"
    fi
    rm -f "$log"
    trap - EXIT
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
