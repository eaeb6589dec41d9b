#!/usr/bin/env bash
# Install what is missing, build, and start the program with the given arguments.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" --target quilmar-studio >&2
exec "${QUILMAR_BUILD_DIR:-$root/build}/quilmar-studio" "$@"
