#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs (only those missing), then configures
# and builds one CMake preset: scripts/setup.sh [preset], "default" when none is given.
set -euo pipefail

preset="${1:-default}"
cd "$(dirname "${BASH_SOURCE[0]}")/.."

packages=(
    build-essential cmake pkg-config git
    libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
    libbox2d-dev nlohmann-json3-dev libsqlite3-dev libsodium-dev libcurl4-openssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core fontconfig libfontconfig-dev ca-certificates
    dpkg-dev file appstream desktop-file-utils
)

if command -v dpkg-query >/dev/null 2>&1; then
    missing=()
    for package in "${packages[@]}"; do
        status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
        if [[ "$status" != "install ok installed" ]]; then
            missing+=("$package")
        fi
    done
    if ((${#missing[@]} > 0)); then
        echo "setup: installing ${missing[*]}"
        as_root=()
        if [[ "$(id -u)" -ne 0 ]]; then
            as_root=(sudo)
        fi
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y --no-install-recommends "${missing[@]}"
    fi
else
    echo "setup: no dpkg here; make sure these are installed: ${packages[*]}" >&2
fi

cmake --preset "$preset"
cmake --build --preset "$preset" -j"$(nproc)"
