#!/usr/bin/env bash
# Prints the folder holding the pinned three.js USDZ reader the 3D export is
# checked against, installing it there first when needed. `npm ci` installs
# exactly the locked version and refuses a package whose hash differs from
# the lock. Prints nothing when node, npm or the registry is not available:
# the reader check then skips itself.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
command -v node >/dev/null && command -v npm >/dev/null || exit 0
dir="${XDG_CACHE_HOME:-$HOME/.cache}/quilmar-studio/usdz-reader"
lock="$root/tests/studio3d-reader/package-lock.json"
if ! cmp -s "$lock" "$dir/package-lock.json" || [[ ! -f "$dir/node_modules/three/examples/jsm/loaders/USDZLoader.js" ]]; then
  rm -rf "$dir" && mkdir -p "$dir" || exit 0
  cp "$root/tests/studio3d-reader/package.json" "$lock" "$dir/"
  (cd "$dir" && timeout 300 npm ci --ignore-scripts --no-audit --no-fund >/dev/null 2>&1) || { rm -rf "$dir"; exit 0; }
fi
echo "$dir"
