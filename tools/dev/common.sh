# SPDX-License-Identifier: MIT
# Shared by tools/dev/run and tools/dev/test: installs what the project
# needs from Debian's packages, then configures and builds one tree.

set -euo pipefail

TOP=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Debian packages the build, the tests, the display backends and the
# accessibility module need (the accessibility bus, a session bus and pyatspi
# for its tests).
PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    libfreetype-dev libfontconfig-dev fonts-dejavu-core libpng-dev
    libx11-dev libncurses-dev libxkbcommon-dev xkb-data
    libxcb1-dev libxcb-xkb-dev libxcb-shm0-dev libxkbcommon-x11-dev x11-xkb-utils
    libwayland-dev wayland-protocols
    weston mutter kwin-wayland kwin-style-breeze dbus-daemon
    xvfb xdotool x11-utils x11-xserver-utils openbox icewm fluxbox tmux
    desktop-file-utils scdoc
    dpkg-dev file lintian appstream
    libatk1.0-dev libatk-bridge2.0-dev
    at-spi2-core dbus libglib2.0-bin python3-pyatspi
    clang libclang-rt-14-dev llvm
)

ensure_packages() {
    # One query for all of them: a run with nothing missing starts at once.
    local installed missing=()
    local pkg
    installed=$(dpkg-query -W -f='${Status} ${Package}\n' "${PACKAGES[@]}" \
        2>/dev/null | sed -n 's/^install ok installed //p' || true)
    for pkg in "${PACKAGES[@]}"; do
        grep -qxF "$pkg" <<<"$installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing Debian packages: ${missing[*]}" >&2
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "error: need root or sudo to install: ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# configure_tree <dir> [cmake options...]: configures a tree once.
configure_tree() {
    local dir=$1
    shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$TOP" -B "$dir" -G Ninja "$@"
    fi
}

# build_tree <dir> [cmake options...]: configures (once) and builds.
build_tree() {
    configure_tree "$@"
    cmake --build "$1" --parallel "$(nproc)"
}
