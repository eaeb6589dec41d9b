#!/usr/bin/env bash
# Configure and build into build/ (or $QUILMAR_BUILD_DIR). Extra args go to the build step.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/deps.sh"
build="${QUILMAR_BUILD_DIR:-$root/build}"
# Let a fresh clone in another folder reuse what an earlier build compiled.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
# QUILMAR_CMAKE_ARGS: extra configure options (scripts/test.sh --sanitize sets
# them); the folder is configured again when they change.
args_file="$build/.quilmar-cmake-args"
if [[ ! -f "$build/build.ninja" || "$(cat "$args_file" 2>/dev/null)" != "${QUILMAR_CMAKE_ARGS:-}" ]]; then
  # shellcheck disable=SC2086
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${QUILMAR_CMAKE_ARGS:-}
  printf '%s' "${QUILMAR_CMAKE_ARGS:-}" >"$args_file"
fi
cmake --build "$build" "$@"
