#!/usr/bin/env bash
# Runs some of the test program's tests in a real X window under Xvfb, where
# they press keys and click with xdotool; without Xvfb, offscreen as usual.
# Usage: xvfb-gtest.sh <quilmar_tests binary> <gtest filter>
set -euo pipefail
binary="$1"
filter="$2"
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb "$binary" --gtest_filter="$filter"
fi
exec env QT_QPA_PLATFORM=offscreen "$binary" --gtest_filter="$filter"
