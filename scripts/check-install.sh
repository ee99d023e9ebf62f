#!/usr/bin/env bash
# Installs a built tree into a temporary prefix, checks that every installed file is
# there and that the installed game runs headless from there on its installed content;
# then makes the Debian package with CPack and checks it the same way, extracted into
# a temporary folder (it is never installed on this machine).
# scripts/check-install.sh [build folder], build/default when none is given.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="$(cd "${1:-build/default}" && pwd)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

work="$(cd "$(mktemp -d)" && pwd -P)"
trap 'rm -rf "$work"' EXIT

app_id=org.statuefall.Statuefall
expected=(
    bin/statuefall
    share/statuefall/content/settings.json
    share/applications/$app_id.desktop
    share/icons/hicolor/scalable/apps/$app_id.svg
    share/metainfo/$app_id.metainfo.xml
    share/man/man6/statuefall.6
)
for size in 16 24 32 48 64 128 256 512; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done

fail() {
    echo "check-install: $*" >&2
    exit 1
}

# The tree under `prefix` is whole, and its game runs on the content installed beside it.
check_tree() {
    local prefix="$1" name="$2"
    for file in "${expected[@]}"; do
        [[ -f "$prefix/$file" ]] || fail "$name: $file is missing"
    done
    local data="$work/run-$name"
    "$prefix/bin/statuefall" --headless --frames 60 --data-dir "$data" >"$work/out-$name" 2>"$work/err-$name" ||
        fail "$name: the installed game failed: $(cat "$work/err-$name")"
    grep -q "scene MainMenu, 60 frames" "$work/out-$name" || fail "$name: unexpected run: $(cat "$work/out-$name")"
    grep -qF "content from $prefix/share/statuefall/content" "$data/state/statuefall.log" ||
        fail "$name: the game did not read the installed content"
    echo "check-install: $name: every file is there and the game runs from it"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix" "cmake --install"
if command -v appstreamcli >/dev/null 2>&1; then
    appstreamcli validate --no-net "$work/prefix/share/metainfo/$app_id.metainfo.xml" >/dev/null ||
        fail "the AppStream metadata does not validate"
fi
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$work/prefix/share/applications/$app_id.desktop" || fail "the desktop entry does not validate"
fi

(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
    fail "cpack could not make the package: $(cat "$work/cpack.log")"
package="$(find "$work/package" -maxdepth 1 -name 'statuefall_*.deb' | head -n 1)"
[[ -n "$package" ]] || fail "cpack made no statuefall_*.deb"
depends="$(dpkg-deb -f "$package" Depends)"
for needed in fonts-dejavu-core libsdl2-2.0-0 libbox2d2; do
    [[ "$depends" == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done
listing="$(dpkg-deb -c "$package")"
[[ "$listing" == *" ./usr/bin/statuefall"$'\n'* ]] || fail "the package holds no /usr/bin/statuefall"
dpkg-deb -x "$package" "$work/root"
check_tree "$work/root/usr" "the Debian package"
echo "check-install: $(basename "$package") depends on $depends"
