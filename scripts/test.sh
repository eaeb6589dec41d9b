#!/usr/bin/env bash
# Install what is missing, build, and run every test headless.
# Usage: scripts/test.sh [--sanitize | --sanitize-input] [ctest arguments…]
#   --sanitize: the tests (and the program the launch tests start) built with
#   AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/; leaks
#   are reported too, and any report fails its test.
#   --sanitize-input: the same for the tests labelled "input" alone (the
#   platform library and every reader of outside input), built without the
#   rest of the program; what CI runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-}"
build_args=()
if [[ "$mode" == "--sanitize" || "$mode" == "--sanitize-input" ]]; then
  shift
  export QUILMAR_BUILD_DIR="${QUILMAR_BUILD_DIR:-$root/build-asan}"
  export QUILMAR_CMAKE_ARGS="-DQUILMAR_SANITIZE=address,undefined -DQUILMAR_INPUT_TESTS_ONLY=OFF"
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/leaks.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi
if [[ "$mode" == "--sanitize-input" ]]; then
  QUILMAR_CMAKE_ARGS="-DQUILMAR_SANITIZE=address,undefined -DQUILMAR_INPUT_TESTS_ONLY=ON"
  build_args=(--target quilmar_tests)
  set -- -L input "$@"
fi
"$root/scripts/build.sh" "${build_args[@]}"
if [[ "$mode" != "--sanitize-input" ]]; then
  # The 3D export's reader check runs against a pinned three.js when one can be installed.
  QUILMAR_THREE_DIR="$("$root/scripts/usdz-reader.sh")"
  export QUILMAR_THREE_DIR
fi
build="${QUILMAR_BUILD_DIR:-$root/build}"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
