#!/usr/bin/env bash
# Runs the delivery demonstration under Xvfb with a throwaway home, reads its
# report's summary and fail counts, and fails when something that passed
# before (demo-passing.txt) does not pass now.
# Usage: demo.sh <quilmar-studio binary>
set -euo pipefail
binary="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
       XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME/Pictures"

out="$work/out"
mkdir -p "$out"
status=0
# A sanitized build runs several times slower (QUILMAR_TIME_SCALE comes from its ctest).
limit=$((290 * ${QUILMAR_TIME_SCALE:-1}))
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb timeout "$limit" "$binary" --demo-delivery "$out" \
    > "$work/log.txt" 2>&1 || status=$?
else
  QT_QPA_PLATFORM=offscreen timeout "$limit" "$binary" --demo-delivery "$out" > "$work/log.txt" 2>&1 || status=$?
fi
report="$out/DELIVERY-REPORT.txt"
if [[ ! -s "$report" ]]; then
  echo "demo: no report (exit $status)"; tail -n 40 "$work/log.txt"; exit 1
fi
verdict="$(tail -n 1 "$report")"
summary="$(grep -m1 '^colorMenuOK=' "$report" || true)"
counts="$(grep -m1 '^toolFails=' "$report" || true)"
if [[ -z "$summary" || -z "$counts" ]]; then
  echo "demo: no summary or fail-count line"; cat "$report"; exit 1
fi

# What passed: every true flag, every fail count of 0, every tool noted ok,
# every format exported, and the verdict.
{
  tr ' ' '\n' <<< "$summary" | sed -n 's/^\([A-Za-z]*OK\)=true$/\1/p'
  tr ' ' '\n' <<< "$counts" | sed -n 's/^\([A-Za-z]*Fails\)=0$/\1/p'
  sed -n 's/^   ok \([A-Za-z]*\)$/tool.\1/p' "$report"
  sed -n 's/^   \(export\.[a-z]*\) [0-9]* bytes$/format.\1/p' "$report"
  if [[ "$verdict" == "DELIVERY_PASS" ]]; then echo DELIVERY_PASS; fi
} | sort -u > "$work/passing.txt"

echo "demo: $verdict, $counts, $(wc -l < "$work/passing.txt") passing, exit $status"
missing="$(comm -23 <(grep -v '^#' "$here/demo-passing.txt" | sed '/^$/d' | sort -u) "$work/passing.txt")"
if [[ -n "$missing" ]]; then
  echo "demo: what passed before and does not pass now:"
  echo "$missing"
  echo "--- report"
  cat "$report"
  exit 1
fi
