#!/usr/bin/env bash
# As xvfb-gtest.sh, with a window manager that places windows as it likes;
# without openbox or Xvfb, as xvfb-gtest.sh does.
# Usage: xvfb-wm-gtest.sh <quilmar_tests binary> <gtest filter> [screen size, default 1600x1000]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
screen="${3:-1600x1000}"
if ! command -v openbox >/dev/null || ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  exec "$here/xvfb-gtest.sh" "$1" "$2"
fi
exec xvfb-run -a -s "-screen 0 ${screen}x24" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  trap "kill $wm 2>/dev/null" EXIT
  # The window manager is up once it owns the screen.
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
  env QT_QPA_PLATFORM=xcb "$1" --gtest_filter="$2"
' bash "$1" "$2"
