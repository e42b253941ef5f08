#!/usr/bin/env bash
# Installs the Debian packages Bondscape builds and tests with. Quick and silent when
# everything is already there; uses sudo only when not running as root.
set -euo pipefail

packages=(
    qt6-base-dev qt6-svg-dev libgl-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    cmake ninja-build ccache clang libclang-rt-14-dev
    xvfb xauth xdotool imagemagick poppler-utils fonts-dejavu-core
    # a second SVG reader: tests check that it draws our pictures as the PNG export does
    librsvg2-bin
    # a second chemistry toolkit: tests check that it reads our SMILES as the same molecule
    openbabel
    # CPU time of each fuzz run (scripts/fuzz.sh)
    time
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    SUDO=()
elif command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
else
    echo "Missing packages (${missing[*]}) and no way to install them without root." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
