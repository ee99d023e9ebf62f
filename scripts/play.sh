#!/usr/bin/env bash
# Builds the game (installing what it needs) and starts it; arguments go to the game.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh" default
exec "$root/build/default/src/statuefall" "$@"
