#!/usr/bin/env bash
# Builds and runs every test twice: optimised (preset "default"), then in the debug
# build with AddressSanitizer and UndefinedBehaviorSanitizer (preset "debug"); then
# checks the optimised build's installed tree and Debian package.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Headless: no window and no sound device are needed.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

started=$SECONDS
elapsed() {
    local seconds=$((SECONDS - $1))
    printf '%dm%02ds' $((seconds / 60)) $((seconds % 60))
}

phase=$SECONDS
scripts/setup.sh default
ctest --preset default
echo "test: preset default built and passed in $(elapsed "$phase")"

phase=$SECONDS
scripts/setup.sh debug
ctest --preset debug
echo "test: preset debug (sanitizers) built and passed in $(elapsed "$phase")"

phase=$SECONDS
scripts/check-install.sh build/default
echo "test: installed tree and Debian package checked in $(elapsed "$phase")"

echo "test: all passed in $(elapsed "$started")"
