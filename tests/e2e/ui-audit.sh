#!/usr/bin/env bash
# Runs the self-audit on a generated sample under Xvfb with a throwaway home,
# and fails when a row that passed before (ui-audit-passing.txt) does not pass
# now, or when the run does not end clean.
# With --flat the sample is one flat grey: every row in ui-audit-flat-failing.txt
# (features that cannot act on a flat picture) must fail, so no check passes
# on any outcome.
# With --one-pixel the sample is a single pixel: only the rows in
# ui-audit-one-pixel-failing.txt (features with nothing to act on in one
# pixel) may fail; every other row must pass.
# Usage: ui-audit.sh <quilmar-studio binary> [--flat | --one-pixel]
set -euo pipefail
binary="$1"
flat="${2:-}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache" \
       XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME/Pictures"

if [[ "$flat" == "--flat" ]]; then
  convert -size 640x480 xc:'#808080' "$work/sample.png"
elif [[ "$flat" == "--one-pixel" ]]; then
  convert -size 1x1 xc:'#6a8caf' "$work/sample.png"
else
  # A photo-like sample: gradients and shapes, 640 × 480.
  convert -size 640x480 gradient:'#3a6ea5-#f2c14e' \
          -fill '#c0392b' -draw 'circle 200,240 200,330' \
          -fill '#27ae60' -draw 'rectangle 380,120 560,360' "$work/sample.png"
fi

out="$work/out"
status=0
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1600x1000x24" env QT_QPA_PLATFORM=xcb "$binary" --ui-audit "$work/sample.png" "$out" \
    > "$work/log.txt" 2>&1 || status=$?
else
  QT_QPA_PLATFORM=offscreen "$binary" --ui-audit "$work/sample.png" "$out" > "$work/log.txt" 2>&1 || status=$?
fi
report="$out/ui-audit-report.json"
if [[ ! -s "$report" ]]; then
  echo "ui-audit: no report (exit $status)"; cat "$work/log.txt"; exit 1
fi
grep -q '^UI_AUDIT_DONE ' "$work/log.txt" || { echo "ui-audit: no summary line"; cat "$work/log.txt"; exit 1; }
# Fonts are sized so that Qt never has to refuse one.
if grep -q 'QFont::' "$work/log.txt"; then
  echo "ui-audit: $(grep -c 'QFont::' "$work/log.txt") Qt font warnings, first:"
  grep -m 3 'QFont::' "$work/log.txt"
  exit 1
fi

if [[ "$flat" == "--flat" ]]; then
  jq -r '.results[] | select(.status == "pass") | .id' "$report" | sort -u > "$work/passing.txt"
  passed="$(comm -12 <(grep -v '^#' "$here/ui-audit-flat-failing.txt" | sort -u) "$work/passing.txt")"
  echo "ui-audit --flat: $(jq '.results | length' "$report") rows, exit $status"
  if [[ -n "$passed" ]]; then
    echo "ui-audit --flat: rows that pass on a flat grey picture although their feature cannot act on it:"
    echo "$passed"
    exit 1
  fi
  exit 0
fi

if [[ "$flat" == "--one-pixel" ]]; then
  jq -r '.results[] | select(.status != "pass") | .id' "$report" | sort -u > "$work/failing.txt"
  unexpected="$(comm -13 <(grep -v '^#' "$here/ui-audit-one-pixel-failing.txt" | sort -u) "$work/failing.txt")"
  echo "ui-audit --one-pixel: $(jq '.results | length' "$report") rows, $(wc -l < "$work/failing.txt") failing, exit $status"
  if [[ -n "$unexpected" ]]; then
    echo "ui-audit --one-pixel: rows that fail on a one-pixel photo although their feature can act on it:"
    jq -r --argjson ids "$(printf '%s\n' "$unexpected" | jq -R . | jq -s .)" \
      '.results[] | select(.id as $i | $ids | index($i)) | "\(.id): \(.status) \(.detail)"' "$report"
    exit 1
  fi
  exit 0
fi

jq -r '.results[] | select(.status == "pass") | .id' "$report" | sort -u > "$work/passing.txt"
missing="$(comm -23 <(grep -v '^#' "$here/ui-audit-passing.txt" | sort -u) "$work/passing.txt")"
rows="$(jq '.results | length' "$report")"
echo "ui-audit: $rows rows, $(wc -l < "$work/passing.txt") passing, exit $status"
if [[ -n "$missing" ]]; then
  echo "ui-audit: rows that passed before and do not pass now:"
  echo "$missing"
  jq -r --argjson ids "$(printf '%s\n' "$missing" | jq -R . | jq -s .)" \
    '.results[] | select(.id as $i | $ids | index($i)) | "\(.id): \(.status) \(.detail)"' "$report"
  exit 1
fi
failing="$(jq -r '.results[] | select(.status != "pass") | "\(.id): \(.status) \(.detail)"' "$report")"
if [[ $status -ne 0 || -n "$failing" ]]; then
  echo "ui-audit: the run did not end clean (exit $status):"
  echo "$failing"
  exit 1
fi
