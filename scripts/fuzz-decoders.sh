#!/usr/bin/env bash
# Builds the decoder fuzz target with clang (libFuzzer + AddressSanitizer +
# UndefinedBehaviorSanitizer) and runs it for a while on each format.
# Not part of CI; needs clang (scripts/deps.sh --bench).
# Usage: scripts/fuzz-decoders.sh [seconds per format] [formats...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
formats=("$@")
if ((${#formats[@]} == 0)); then formats=(jpeg png tiff webp heic gif bmp raw metadata); fi
out="${QUILMAR_FUZZ_DIR:-$root/build-fuzz}"
mkdir -p "$out"

libs="Qt6Gui Qt6Core libjpeg libpng libtiff-4 libwebp libwebpmux libwebpdemux libheif libraw exiv2 lcms2"
flags=(-std=c++20 -O1 -g -fPIC -fno-omit-frame-pointer -I"$root/src" $(pkg-config --cflags $libs))
codec_sources=("$root"/src/platform/codecs/*.cpp)

stamp="$out/.sources"
now=$(cat "$root"/bench/fuzz/*.cpp "${codec_sources[@]}" "$root"/src/platform/codecs/*.h "$root"/tests/platform/codecs/CodecFixtures.* | sha1sum)
if [[ ! -x "$out/decoder_fuzz" || ! -f "$stamp" || "$(cat "$stamp")" != "$now" ]]; then
echo "fuzz: building in $out"
clang++ "${flags[@]}" -fsanitize=fuzzer,address,undefined \
  "$root/bench/fuzz/decoder_fuzz.cpp" "${codec_sources[@]}" \
  -o "$out/decoder_fuzz" $(pkg-config --libs $libs) -lgif
clang++ "${flags[@]}" -fsanitize=address \
  "$root/bench/fuzz/make_seeds.cpp" "$root/tests/platform/codecs/CodecFixtures.cpp" "${codec_sources[@]}" \
  -o "$out/make_seeds" $(pkg-config --libs $libs) -lgif
echo "$now" >"$stamp"
fi
# x265 keeps a few bytes of its own for the process lifetime; not ours to report.
ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "$out/make_seeds" "$out/seeds"

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
printf '%-9s %10s %10s %8s %s\n' format runs exec/s cov result
status=0
for f in "${formats[@]}"; do
  corpus="$out/corpus/$f"
  mkdir -p "$corpus" "$out/crashes/$f"
  log="$out/$f.log"
  set +e
  QUILMAR_FUZZ_FORMAT="$f" QT_QPA_PLATFORM=offscreen "$out/decoder_fuzz" "$corpus" "$out/seeds/$f" \
    -max_total_time="$seconds" -rss_limit_mb=4096 -malloc_limit_mb=2048 -timeout=20 -max_len=65536 \
    -artifact_prefix="$out/crashes/$f/" -print_final_stats=1 >"$log" 2>&1
  rc=$?
  set -e
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  speed=$(grep -oE 'stat::average_exec_per_sec: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || echo "?")
  result="ok"
  if ((rc != 0)); then result="FAILED (see $log)"; status=1; fi
  printf '%-9s %10s %10s %8s %s\n' "$f" "$runs" "$speed" "$cov" "$result"
done
exit $status
