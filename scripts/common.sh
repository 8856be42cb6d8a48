# Shared by ./test.sh and ./run.sh: install what is missing, then configure and build.
# Sourced, not run.

TESSALY_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
TESSALY_BUILD="${TESSALY_BUILD:-$TESSALY_ROOT/build}"

TESSALY_PACKAGES=(
    build-essential cmake pkg-config
    qt6-base-dev qt6-base-private-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc
    libcurl4-openssl-dev openssl libproxy1-plugin-gsettings libproxy1-plugin-webkit
    libpugixml-dev libzip-dev libgtest-dev
    wine wine64
    postgresql
    clang libclang-rt-14-dev clang-format
    ccache
    xdg-utils
    desktop-file-utils
)

tessaly_install_packages() {
    local missing=()
    local pkg
    for pkg in "${TESSALY_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    if [ "${#missing[@]}" -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# With targets, builds only those (and what they need); without, everything.
tessaly_build() {
    local jobs
    jobs="$(nproc 2>/dev/null || echo 2)"
    local targets=()
    if [ "$#" -gt 0 ]; then
        targets=(--target "$@")
    fi
    # ccache keeps rebuilds of unchanged sources cheap across build folders and runs.
    cmake -S "$TESSALY_ROOT" -B "$TESSALY_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
    cmake --build "$TESSALY_BUILD" -j "$jobs" "${targets[@]}"
}

# Form scripts run through Wine's script host, in a prefix of its own: the user's ($WINEPREFIX,
# else tessaly/wine in the data folder), or the one given. Wine makes a missing prefix at its
# first start, behind a window saying that its configuration is being updated, so the first
# form script would stall there; made here without a display, nothing shows.
tessaly_prepare_script_host() {
    local prefix="${1:-${WINEPREFIX:-${XDG_DATA_HOME:-$HOME/.local/share}/tessaly/wine}}"
    # Wine takes only an absolute prefix: a relative one would fail here and be made slowly later.
    prefix="$(realpath -m -- "$prefix")"
    # A cscript of the machine's own is the host when there is one; without Wine there is none.
    if command -v cscript >/dev/null 2>&1 || ! command -v wineboot >/dev/null 2>&1; then
        return 0
    fi
    if [ -f "$prefix/system.reg" ]; then
        return 0
    fi
    echo "Preparing Wine for form scripts (once, this takes a little while)..."
    mkdir -p "$prefix"
    if ! WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY= WAYLAND_DISPLAY= \
        wineboot --init </dev/null >/dev/null 2>&1; then
        echo "Wine could not prepare $prefix; the first form script will start slowly." >&2
        return 0
    fi
    # Wait until Wine has written the prefix out.
    WINEPREFIX="$prefix" wineserver -w >/dev/null 2>&1 || true
}
